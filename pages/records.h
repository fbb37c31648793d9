// The document-level facts of the organiser that are not pages: the
// editable description and initial view, and the read-only facts of the
// opened file with the security the next save applies.
#pragma once

#include "foundation/memory_size.h"
#include "interop/datetime.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <string>

namespace NorvaFramework::Model::Pdf::Pages {
class PagesModelBase;
}

namespace NorvaFramework::Model::Pdf::Pages::Plumbing {

// Save copies the four texts into the info of the file it writes. After a full save ReopenSaved
// lowers the modified flag, before it asks whether the model as a whole still has changes.
class Description : public MemorySized {
public:
    uint32_t CalcMemorySize() override;
    const std::wstring& GetTitle() const { return m_title; }
    const std::wstring& GetAuthor() const { return m_author; }
    const std::wstring& GetSubject() const { return m_subject; }
    const std::wstring& GetKeywords() const { return m_keywords; }
    // A setter stores, and marks the description modified, only a text
    // that differs.
    void SetTitle(const std::wstring& text) { Store(m_title, text); }
    void SetAuthor(const std::wstring& text) { Store(m_author, text); }
    void SetSubject(const std::wstring& text) { Store(m_subject, text); }
    void SetKeywords(const std::wstring& text) { Store(m_keywords, text); }
    bool GetModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    // Empties the texts directly instead of through the setters, so a reset does not count as an
    // edit.
    void Reset();

private:
    // The one path of the four setters, which keeps the comparison and the flag together.
    void Store(std::wstring& field, const std::wstring& text);

    std::wstring m_title;
    std::wstring m_author;
    std::wstring m_subject;
    std::wstring m_keywords;
    // Records that an edit took place, not that the texts differ from the file: changing "A" to
    // "B" and back to "A" leaves it true.
    bool m_modified = false;
};

// How a viewer is asked to open the saved file. The numeric fields are positions in the tables of
// ViewOf, which turns them into PDF names during a save; a view for which IsDefault holds is
// written as plain UseNone and SinglePage.
class InitialView : public MemorySized {
public:
    // The fields are numbers and flags with no text behind them, so the size does not vary.
    uint32_t CalcMemorySize() override { return 64; }
    // Assigning a fresh view also lowers the modified flag and puts the percentage at 0, which
    // IsDefault does not accept as default.
    void Reset() { *this = InitialView(); }

// Makes a getter and a setter for one field; the setter raises m_Modified only when the value
// differs. The name is pasted behind m_, so the spelling in the list and in the private fields
// must agree.
#define NF_INITIAL_VIEW_FIELD(Type, Name)                                                                              \
    Type Get##Name() const                                                                                             \
    {                                                                                                                  \
        return m_##Name;                                                                                               \
    }                                                                                                                  \
    void Set##Name(Type value)                                                                                         \
    {                                                                                                                  \
        if (m_##Name != value) {                                                                                       \
            m_##Name = value;                                                                                          \
            m_Modified = true;                                                                                         \
        }                                                                                                              \
    }
    // Compared exactly, here and against 100.0 in IsDefault and ViewOf. With magnification 1 it is
    // written as a factor: 150 becomes 1.5.
    NF_INITIAL_VIEW_FIELD(double, Percent)
    NF_INITIAL_VIEW_FIELD(bool, HideMenuBar)
    NF_INITIAL_VIEW_FIELD(bool, HideToolBars)
    NF_INITIAL_VIEW_FIELD(bool, HideWindowControls)
    NF_INITIAL_VIEW_FIELD(bool, CenterWindowOnScreen)
    NF_INITIAL_VIEW_FIELD(bool, DisplayDocumentTitle)
    NF_INITIAL_VIEW_FIELD(bool, OpenInFullScreenMode)
    NF_INITIAL_VIEW_FIELD(bool, ResizeWindowToInitialPage)
    NF_INITIAL_VIEW_FIELD(uint32_t, OpenToPageTargetID)
    NF_INITIAL_VIEW_FIELD(uint32_t, NavigationTab)
    NF_INITIAL_VIEW_FIELD(uint32_t, InitialPageLayout)
    NF_INITIAL_VIEW_FIELD(uint32_t, Magnification)
#undef NF_INITIAL_VIEW_FIELD
    bool GetModified() const
    {
        return m_Modified;
    }
    // Written by hand because the macro's setter could not lower the flag: going from true to
    // false, it would store false and then set true again. Save uses this to put the flag back
    // after it redirects the opening page.
    void SetModified(bool modified)
    {
        m_Modified = modified;
    }
    // Whether the view asks for nothing beyond a viewer's defaults: opening
    // at the model's first visible page at 100 percent, no window flag, the
    // first layout, tab and magnification. "DontUsePagesModelAfterClose"
    // for a model that is gone.
    bool IsDefault(const PagesModelBase* model) const;

private:
    // Starts at 0, so a new view is not the default one until 100 is set.
    double m_Percent = 0;
    bool m_Modified = false;
    bool m_HideMenuBar = false;
    bool m_HideToolBars = false;
    bool m_HideWindowControls = false;
    bool m_CenterWindowOnScreen = false;
    bool m_DisplayDocumentTitle = false;
    bool m_OpenInFullScreenMode = false;
    bool m_ResizeWindowToInitialPage = false;
    // The target ID of a page, not its position. Save looks it up among the model's pages and
    // turns to the first page when it is not found.
    uint32_t m_OpenToPageTargetID = 0;
    // Position in kPageModes: 0 is UseNone, 4 is UseOC. In full-screen mode it gives the mode for
    // leaving full screen instead.
    uint32_t m_NavigationTab = 0;
    // Position in the layout list of ViewOf, whose order is not that of the catalog's table: 2 is
    // TwoPageLeft here but TwoColumnLeft there.
    uint32_t m_InitialPageLayout = 0;
    // In ViewOf 0 and 1 give XYZ, without and with the percentage, 2 gives Fit, and 3 to 5 give
    // FitH, FitV and FitBH.
    uint32_t m_Magnification = 0;
};

// Holds what was learned from the opened file, the password that opens it and the pending security
// change. Setting a fact here proves no right: HoldsOwnerRights asks the engine document itself.
class ReadOnlyInfo : public MemorySized {
public:
    // Wipes the password texts, since a string's own destructor frees its memory without
    // overwriting it.
    ~ReadOnlyInfo() override;
    uint32_t CalcMemorySize() override;

    // The flags, sizes and security values back to 0; the texts and the
    // open password stay.
    void ResetFacts();

    bool GetIsTagged() const { return m_isTagged; }
    bool GetWasRepaired() const { return m_wasRepaired; }
    bool GetSecurityChanged() const { return m_securityChanged; }
    bool GetIsLinearized() const { return m_isLinearized; }
    const std::wstring& GetVersion() const { return m_version; }
    // The whole size: files beyond 4 GiB are no rarity.
    uint64_t GetSizeInBytes() const { return m_sizeInBytes; }
    double GetFirstPageWidth() const { return m_firstPageWidth; }
    double GetFirstPageHeight() const { return m_firstPageHeight; }
    Interop::DateTime GetCreationDate() const { return m_creationDate; }
    Interop::DateTime GetModificationDate() const { return m_modificationDate; }
    const std::wstring& GetCreator() const { return m_creator; }
    const std::wstring& GetProducer() const { return m_producer; }
    uint32_t GetAccessPermissions() const { return m_accessPermissions; }
    uint32_t GetEncryptionAlgorithm() const { return m_encryptionAlgorithm; }
    uint32_t GetAuthenticationMode() const { return m_authenticationMode; }
    const std::wstring& GetOpenPassword() const { return m_openPassword; }

    void SetIsTagged(bool value) { m_isTagged = value; }
    void SetWasRepaired(bool value) { m_wasRepaired = value; }
    // Moves the flag alone. SetPendingPasswords raises it together with the passwords a save
    // needs, and ClearPendingSecurity lowers it as they are wiped.
    void SetSecurityChanged(bool value) { m_securityChanged = value; }
    void SetIsLinearized(bool value) { m_isLinearized = value; }
    void SetVersion(const std::wstring& value) { m_version = value; }
    void SetSizeInBytes(uint64_t value) { m_sizeInBytes = value; }
    void SetFirstPageWidth(double value) { m_firstPageWidth = value; }
    void SetFirstPageHeight(double value) { m_firstPageHeight = value; }
    void SetCreationDate(const Interop::DateTime& value) { m_creationDate = value; }
    void SetModificationDate(const Interop::DateTime& value) { m_modificationDate = value; }
    void SetCreator(const std::wstring& value) { m_creator = value; }
    void SetProducer(const std::wstring& value) { m_producer = value; }
    void SetAccessPermissions(uint32_t value) { m_accessPermissions = value; }
    void SetEncryptionAlgorithm(uint32_t value) { m_encryptionAlgorithm = value; }
    void SetAuthenticationMode(uint32_t value) { m_authenticationMode = value; }
    // The argument must not be the stored open password itself, which is wiped before the argument
    // is copied.
    void SetOpenPassword(const std::wstring& password);

    // The security change the next save applies (ModifySecurity), with the
    // password that proves the right to make it. None of them crosses the
    // boundary; all are wiped when replaced and when the facts go.
    const std::wstring& GetSecurityPassword() const { return m_securityPassword; }
    // After a save that changed the security this becomes the open password, or the new open
    // password does when this one is empty.
    const std::wstring& GetNewOwnerPassword() const { return m_newOwnerPassword; }
    const std::wstring& GetNewOpenPassword() const { return m_newOpenPassword; }
    void SetPendingPasswords(const std::wstring& security, const std::wstring& owner, const std::wstring& open);
    // The change was written (or dropped): the passwords are wiped.
    void ClearPendingSecurity();

private:
    bool m_isTagged = false;
    bool m_wasRepaired = false;
    // While false, ProtectionOfSave returns at once and the other security values here have no
    // effect on the save.
    bool m_securityChanged = false;
    bool m_isLinearized = false;
    std::wstring m_version;
    uint64_t m_sizeInBytes = 0;
    double m_firstPageWidth = 0;
    double m_firstPageHeight = 0;
    Interop::DateTime m_creationDate;
    // Not what a save writes: Save stamps the file with the current time.
    Interop::DateTime m_modificationDate;
    std::wstring m_creator;
    // Written again by a save of the selection or of a copy; a full save takes the model's own
    // producer text.
    std::wstring m_producer;
    // ModifySecurity overwrites this and the algorithm, so while a change is pending they hold
    // what was asked for, not what the opened file has.
    uint32_t m_accessPermissions = 0;
    // With a change pending, 0 means that the save removes the protection.
    uint32_t m_encryptionAlgorithm = 0;
    uint32_t m_authenticationMode = 0;
    std::wstring m_openPassword;
    std::wstring m_securityPassword;
    std::wstring m_newOwnerPassword;
    std::wstring m_newOpenPassword;
};

} // namespace NorvaFramework::Model::Pdf::Pages::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::Description);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::InitialView);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Plumbing::ReadOnlyInfo);
