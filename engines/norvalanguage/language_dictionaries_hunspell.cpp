/*
 * Finds the Hunspell dictionaries installed on the system, settles on one file per language, and
 * spells words against it or adds words to it in memory. The three functions at the end go through
 * one Dictionaries object, which scans the folders once and loads a Dictionary when its language
 * is first needed. Its mutex is held for the scan, the loading and the whole use of a dictionary,
 * so callers on different threads take turns.
 */
#include "engines/norvalanguage/language_internal.h"

#include "engines/npal/npal.h"

#include <hunspell.hxx>
#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace norvalanguage {
namespace {

namespace fs = std::filesystem;

const char* const kDirectories[] = {"/usr/share/hunspell", "/usr/share/myspell/dicts", "/usr/share/myspell"};

// The region whose dictionary stands for the language when several exist.
const std::map<std::string, std::string> kPreferred = {
    {"en", "en_US"}, {"de", "de_DE"}, {"fr", "fr_FR"}, {"es", "es_ES"}, {"pt", "pt_PT"}, {"it", "it_IT"},
    {"nl", "nl_NL"}, {"sv", "sv_SE"}, {"da", "da_DK"}, {"ru", "ru_RU"}, {"pl", "pl_PL"}, {"cs", "cs_CZ"},
};

class Dictionary {
public:
    // The .aff file is expected beside the .dic file under the same stem. The path is copied first
    // because replace_extension changes the object it is called on.
    explicit Dictionary(const fs::path& dic)
        : m_hunspell(fs::path(dic).replace_extension(".aff").c_str(), dic.c_str()),
          m_encoding(m_hunspell.get_dict_encoding())
    {
    }

    bool Spell(const std::wstring& word)
    {
        std::string bytes;
        return Encode(word, bytes) && m_hunspell.spell(bytes);
    }

    // Remembers the encoded form of what it adds, so that ForgetHarvested can take back exactly
    // those words; a repeated word is added once.
    void Add(const std::wstring& word)
    {
        std::string bytes;
        if (Encode(word, bytes) && m_harvested.insert(bytes).second) {
            m_hunspell.add(bytes);
        }
    }

    void ForgetHarvested()
    {
        for (const std::string& bytes : m_harvested) {
            m_hunspell.remove(bytes);
        }
        m_harvested.clear();
    }

private:
    // Into the dictionary's own encoding; a word it cannot hold is no word of it.
    bool Encode(const std::wstring& word, std::string& bytes) const
    {
        if (m_encoding.empty() || m_encoding == "UTF-8" || m_encoding == "utf-8") {
            bytes = norva::pal::ToUTF8(word);
            return true;
        }
        // The encoding name comes from the dictionary itself. If iconv does not know it, every
        // word fails to encode and so counts as unknown.
        iconv_t cd = iconv_open(m_encoding.c_str(), "WCHAR_T");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            return false;
        }
        // Four bytes per character plus four to spare; should the result still not fit, iconv
        // reports an error and the word is refused.
        std::string out(word.size() * 4 + 4, '\0');
        auto* in = reinterpret_cast<char*>(const_cast<wchar_t*>(word.data()));
        std::size_t inLeft = word.size() * sizeof(wchar_t);
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        const bool ok = iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
        iconv_close(cd);
        // Cuts the buffer to what was written: five letters in a one-byte encoding use 5 of 24
        // bytes, leaving dstLeft at 19. Callers must check the result, since bytes is set even
        // after a failed conversion.
        out.resize(out.size() - dstLeft);
        bytes = std::move(out);
        return ok;
    }

    // Must stay declared before m_encoding, whose initializer asks this object for its encoding.
    Hunspell m_hunspell;
    std::string m_encoding;
    std::set<std::string> m_harvested;
};

class Dictionaries {
public:
    std::vector<std::string> Languages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Scan();
        std::vector<std::string> codes;
        for (const auto& entry : m_files) {
            codes.push_back(entry.first);
        }
        return codes;
    }

    // Runs `use` on the language's dictionary under the lock; false without one.
    template <class Use>
    bool With(const std::string& code, Use use)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Scan();
        auto loaded = m_loaded.find(code);
        if (loaded == m_loaded.end()) {
            const auto file = m_files.find(code);
            if (file == m_files.end()) {
                return false;
            }
            loaded = m_loaded.emplace(code, std::make_unique<Dictionary>(file->second)).first;
        }
        // The lock is still held here, so `use` must not call back into this object: the mutex is
        // not recursive.
        use(*loaded->second);
        return true;
    }

private:
    // One dictionary per language: the preferred region, else the plain
    // language file, else the first region in name order.
    void Scan()
    {
        // The folders are read once per process; a dictionary installed later is not noticed.
        if (m_scanned) {
            return;
        }
        m_scanned = true;
        std::map<std::string, std::vector<fs::path>> found;
        for (const char* directory : kDirectories) {
            std::error_code ec;
            // A missing or unreadable folder sets ec, which ends its loop and lets the next folder
            // be tried.
            for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
                const fs::path& path = it->path();
                const std::string stem = path.stem().string();
                const std::string code = NormalizeLanguageCode(stem.substr(0, 2));
                // The code is the first two letters of the stem, so "en_US" files under "en",
                // while a longer name such as "hyph_en" fails the underscore test.
                if (path.extension() != ".dic" || code.empty() || (stem.size() > 2 && stem[2] != '_') ||
                    !fs::exists(fs::path(path).replace_extension(".aff"))) {
                    continue;
                }
                found[code].push_back(path);
            }
        }
        for (auto& [code, paths] : found) {
            // Directory order is unspecified, so sorting makes the choice repeatable. Whole paths
            // are compared: of two files with the same name, the one in /usr/share/hunspell wins.
            // If Portuguese has only pt_BR, neither pt_PT nor pt matches and the first path is
            // taken.
            std::sort(paths.begin(), paths.end());
            const auto preferred = kPreferred.find(code);
            auto pick = std::find_if(paths.begin(), paths.end(), [&](const fs::path& p) {
                return preferred != kPreferred.end() && p.stem() == preferred->second;
            });
            if (pick == paths.end()) {
                // A named copy: clang before 16 cannot capture a structured binding.
                const std::string& language = code;
                pick =
                    std::find_if(paths.begin(), paths.end(), [&](const fs::path& p) { return p.stem() == language; });
            }
            m_files.emplace(code, pick != paths.end() ? *pick : paths.front());
        }
    }

    std::mutex m_mutex;
    bool m_scanned = false;
    std::map<std::string, fs::path> m_files;
    std::map<std::string, std::unique_ptr<Dictionary>> m_loaded;
};

// Built on first use, which the language makes safe to race between threads, and kept until the
// process ends.
Dictionaries& TheDictionaries()
{
    static Dictionaries dictionaries;
    return dictionaries;
}

} // namespace

std::vector<std::string> DictionaryLanguages()
{
    return TheDictionaries().Languages();
}

bool SpellWords(const std::string& code, const std::vector<std::wstring>& words, std::vector<bool>& known)
{
    // Sized before the lookup, so known matches words in length even when there is no dictionary
    // and false is returned.
    known.assign(words.size(), false);
    return TheDictionaries().With(code, [&](Dictionary& d) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            known[i] = d.Spell(words[i]);
        }
    });
}

bool AddWords(const std::string& code, const std::vector<std::wstring>& words, bool replace)
{
    return TheDictionaries().With(code, [&](Dictionary& d) {
        // Forgetting has to come first. Otherwise a word from the old harvest that occurs again
        // would pass Spell, be skipped, and then be removed with the rest.
        if (replace) {
            d.ForgetHarvested();
        }
        for (const std::wstring& word : words) {
            // Words the dictionary already accepts stay out of the harvest, so a later
            // ForgetHarvested does not remove the dictionary's own entries.
            if (!d.Spell(word)) {
                d.Add(word);
            }
        }
    });
}

} // namespace norvalanguage
