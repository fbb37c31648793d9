// Placement of the HTML pages the conversion engine writes into a fresh
// temporary folder, and the rewriting of a page's links after the front end
// renamed the page's companion folder. Beside a page whose name without
// extension is N the engine may write the companion folders N and N_files,
// which the page reaches by relative links.
#pragma once

#include <string>

namespace NorvaFramework::Converters {

// first and second combined in 520 units; invalid_operation "PathTooLong"
// when that does not fit.
std::wstring CombinePathChecked(const std::wstring& first, const std::wstring& second);

// A new, empty folder under a name of the temporary-file manager; never a
// folder that existed before. Empty when no such folder can be made.
std::wstring CreateTemporaryFolder();

// Copies the folder from/name to to/name, subfolders and all, and removes
// the source once every file arrived. True when nothing was to be moved or
// every copy succeeded; a file that exists at its destination is replaced
// only with overwrite. invalid_operation "PathTooLong" when a destination
// path does not fit 260 units.
bool MoveCompanionFolder(const std::wstring& from, const std::wstring& to, bool overwrite, const std::wstring& name);

// Copies the produced page to target and moves its companion folders beside
// it, under the produced page's own name so that its links still hold. When
// that name (or its "_files" partner) is taken there, by another page's
// folders for one, both arrive under the first free name + "_k" (k from 2)
// and the links of the copied page, and of the pages in its folder, follow
// them: nothing already there is replaced or mixed in. An empty target
// leaves everything where it is.
bool MoveHtmlOutput(const std::wstring& produced, const std::wstring& target, bool overwrite);

// Rewrites the references of the page at path, and of the HTML pages in the
// folder newName beside it, from the companion folder oldName to newName.
// Both names are plain folder names: an empty name, a separator or ".." is
// invalid_operation "InvalidFolderName". Only pages with an .htm or .html
// extension are touched; each keeps its encoding and line ends, and is
// replaced through a temporary file only once the new text is complete. A
// missing page or folder is passed over.
void RebaseHtml(const std::wstring& path, const std::wstring& oldName, const std::wstring& newName);

// The four passes over a page's text: the title, and the links into the
// folder oldName ("oldName/..., .../oldName/..., .../oldName.htm").
void RewriteHtmlReferences(std::wstring& text, const std::wstring& oldName, const std::wstring& newName);

// Every occurrence of search, left to right; inserted text is never
// searched again.
void ReplaceAll(std::wstring& text, const std::wstring& search, const std::wstring& replacement);

} // namespace NorvaFramework::Converters
