// The editing view of an engine document and its history. A step is the
// state of every object an edit changed, before and after (dictionaries by
// their keys, arrays by their elements), so undoing puts the "before"
// states back and redoing the "after" states; pages a paste made stay in
// the file unreferenced after an undo, which a writer drops.
#include "engines/pageedit/pageedit.h"

#include "engines/pageedit/pageedit_pages.h"
#include "engines/pdfvault/pdfvault_access.h"
#include "engines/pdfvault/pdfvault_pages.h"

#include <map>
#include <mutex>

namespace pageedit {
namespace {

// What an object held at one moment.
struct ObjectState {
    QPDFObjectHandle object;
    QPDFObjectHandle before;
    QPDFObjectHandle after;
};

QPDFObjectHandle Snapshot(QPDFObjectHandle object)
{
    if (object.isArray()) {
        return QPDFObjectHandle::newArray(object.getArrayAsVector());
    }
    return QPDFObjectHandle::newDictionary(object.getDictAsMap());
}

void Restore(QPDFObjectHandle object, QPDFObjectHandle state)
{
    if (object.isArray()) {
        object.setArrayFromVector(state.getArrayAsVector());
        return;
    }
    for (const std::string& key : object.getKeys()) {
        if (!state.hasKey(key)) {
            object.removeKey(key);
        }
    }
    for (const auto& [key, value] : state.getDictAsMap()) {
        object.replaceKey(key, value);
    }
}

using Step = std::vector<ObjectState>;

// The edit being made: the first "before" of each object it touches. An
// object is touched before it changes.
class StepRecorder {
public:
    explicit StepRecorder(PdfDocumentHandle document) : m_document(document) {}
    void Touch(QPDFObjectHandle object)
    {
        pdfvault::PrepareObjectEdit(m_document, object);
        for (ObjectState& state : m_states) {
            if (state.object.isSameObjectAs(object)) {
                return;
            }
        }
        m_states.push_back({object, Snapshot(object), QPDFObjectHandle()});
    }
    Step Finish()
    {
        for (ObjectState& state : m_states) {
            state.after = Snapshot(state.object);
        }
        return std::move(m_states);
    }
    // Puts everything touched back (an edit that failed part-way).
    void Abandon()
    {
        for (auto state = m_states.rbegin(); state != m_states.rend(); ++state) {
            Restore(state->object, state->before);
        }
        m_states.clear();
    }

private:
    PdfDocumentHandle m_document;
    std::vector<ObjectState> m_states;
};

int32_t NormalizedAngle(int64_t angle)
{
    angle %= 360;
    return static_cast<int32_t>(angle < 0 ? angle + 360 : angle);
}

class Document final : public CPdfDoc {
public:
    Document(PdfDocumentHandle handle, uint32_t serial) : m_handle(handle), m_serial(serial) {}

    bool IsFor(PdfDocumentHandle handle) const
    {
        return handle == m_handle && pdfvault::IsLiveDocument(handle, m_serial);
    }

    EngineStatus EnableUndoRedo(bool record) override
    {
        if (m_bracketOpen) {
            return EngineStatusCode::UnavailableAction;
        }
        m_bracketOpen = true;
        m_recording = record;
        return EngineStatusCode::Success;
    }
    EngineStatus DisableUndoRedo() override
    {
        if (!m_bracketOpen) {
            return EngineStatusCode::UnavailableAction;
        }
        m_bracketOpen = false;
        m_recording = false;
        return EngineStatusCode::Success;
    }
    bool CanUndo() const override { return !m_undo.empty(); }
    bool CanRedo() const override { return !m_redo.empty(); }

    EngineStatus Undo() override { return Replay(m_undo, m_redo, &ObjectState::before); }
    EngineStatus Redo() override { return Replay(m_redo, m_undo, &ObjectState::after); }

    EngineStatus GetNumberOfPages(uint32_t* count) override
    {
        if (count == nullptr) {
            return EngineStatusCode::Fail;
        }
        DocumentPages* pages = nullptr;
        const EngineStatus status = Pages(pages);
        if (status == EngineStatusCode::Success) {
            *count = static_cast<uint32_t>(pages->pages.size());
        }
        return status;
    }

    EngineStatus PastePagesByIndex(const std::set<uint32_t>& indices, uint32_t position) override
    {
        return Paste(indices, [position](uint32_t count) { return position == count; });
    }

    EngineStatus AppendPagesByIndex(const std::set<uint32_t>& indices, uint32_t* first) override
    {
        if (first == nullptr) {
            return EngineStatusCode::Fail;
        }
        return Paste(indices, [first](uint32_t count) {
            *first = count;
            return true;
        });
    }

    EngineStatus RotatePagesByIndex(const std::set<uint32_t>& indices, int32_t angle) override
    {
        if (angle % 90 != 0) {
            return EngineStatusCode::Fail;
        }
        return Edit([&](DocumentPages& pages, StepRecorder& recorder) -> EngineStatus {
            if (!indices.empty() && *indices.rbegin() >= pages.pages.size()) {
                return EngineStatusCode::Fail;
            }
            for (uint32_t index : indices) {
                PageEntry& entry = pages.pages[index];
                recorder.Touch(entry.page);
                const int32_t rotation = NormalizedAngle(static_cast<int64_t>(CurrentRotation(entry)) + angle);
                entry.page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotation));
            }
            return EngineStatusCode::Success;
        });
    }

    EngineStatus GetPageRotation(uint32_t index, int32_t* rotation) override
    {
        if (rotation == nullptr) {
            return EngineStatusCode::Fail;
        }
        DocumentPages* pages = nullptr;
        EngineStatus status = Pages(pages);
        if (status == EngineStatusCode::Success) {
            if (index >= pages->pages.size()) {
                return EngineStatusCode::Fail;
            }
            *rotation = CurrentRotation(pages->pages[index]);
        }
        return status;
    }

protected:
    EngineStatus EditObjects(const std::function<EngineStatus(EditContext&)>& body) override
    {
        return Edit([&](DocumentPages& pages, StepRecorder& recorder) {
            EditContext context{m_handle, pages, [&recorder](QPDFObjectHandle object) { recorder.Touch(object); }};
            return body(context);
        });
    }

private:
    // Copies of the pages after the last one, when `at` accepts the page
    // count as the place.
    template <class At>
    EngineStatus Paste(const std::set<uint32_t>& indices, At&& at)
    {
        return Edit([&](DocumentPages& pages, StepRecorder& recorder) -> EngineStatus {
            const auto pageCount = static_cast<uint32_t>(pages.pages.size());
            if (!at(pageCount) || (!indices.empty() && *indices.rbegin() >= pageCount)) {
                return EngineStatusCode::Fail;
            }
            QPDFObjectHandle kids = pages.root.getKey("/Kids");
            if (!kids.isArray()) {
                return EngineStatusCode::BadData;
            }
            std::vector<QPDFObjectHandle> elements = kids.getArrayAsVector();
            std::vector<PageEntry> copies;
            for (uint32_t index : indices) {
                QPDFObjectHandle copy = CopyPage(*pages.pdf, pages.pages[index]);
                copy.replaceKey("/Parent", pages.root);
                elements.push_back(copy);
                copies.push_back({copy, {pages.root}});
            }
            recorder.Touch(pages.root);
            if (kids.isIndirect()) {
                recorder.Touch(kids);
                kids.setArrayFromVector(elements);
            } else {
                // A new array, so that the recorded state keeps the old one.
                pages.root.replaceKey("/Kids", QPDFObjectHandle::newArray(elements));
            }
            QPDFObjectHandle count = pages.root.getKey("/Count");
            const long long before = count.isInteger() ? count.getIntValue() : static_cast<long long>(pageCount);
            pages.root.replaceKey("/Count",
                                  QPDFObjectHandle::newInteger(before + static_cast<long long>(indices.size())));
            // The copies close the walk's order, as the root's last kids.
            pages.pages.insert(pages.pages.end(), copies.begin(), copies.end());
            return EngineStatusCode::Success;
        });
    }

    static int32_t CurrentRotation(PageEntry entry)
    {
        QPDFObjectHandle value = InheritedValue(entry, "/Rotate");
        const int64_t angle = value.isNumber() ? static_cast<int64_t>(value.getNumericValue()) : 0;
        return NormalizedAngle(angle - angle % 90);
    }

    template <class Body>
    EngineStatus Edit(Body&& body)
    {
        if (!m_bracketOpen) {
            return EngineStatusCode::UnavailableAction;
        }
        StepRecorder recorder(m_handle);
        try {
            DocumentPages* pages = nullptr;
            EngineStatus status = Pages(pages);
            if (status == EngineStatusCode::Success) {
                status = body(*pages, recorder);
            }
            if (status != EngineStatusCode::Success) {
                recorder.Abandon();
                Changed();
                m_pagesKnown = false;
                return status;
            }
            Step step = recorder.Finish();
            if (m_recording && !step.empty()) {
                m_undo.push_back(std::move(step));
                m_redo.clear();
            }
            Changed();
            // The edit kept the page list up to date itself.
            m_pagesEdits = pdfvault::EditCount();
            return EngineStatusCode::Success;
        } catch (...) {
            recorder.Abandon();
            Changed();
            m_pagesKnown = false;
            return pdfvault::StatusOfCurrentException();
        }
    }

    EngineStatus Replay(std::vector<Step>& from, std::vector<Step>& to, QPDFObjectHandle ObjectState::*state)
    {
        if (!m_bracketOpen || from.empty()) {
            return EngineStatusCode::UnavailableAction;
        }
        if (!IsFor(m_handle)) {
            return EngineStatusCode::Fail;
        }
        // A replay may change the page tree in any way: the list is walked
        // again when next asked for.
        m_pagesKnown = false;
        try {
            Step& step = from.back();
            for (auto entry = step.rbegin(); entry != step.rend(); ++entry) {
                pdfvault::PrepareObjectEdit(m_handle, entry->object);
                Restore(entry->object, (*entry).*state);
            }
        } catch (...) {
            Changed();
            return pdfvault::StatusOfCurrentException();
        }
        to.push_back(std::move(from.back()));
        from.pop_back();
        Changed();
        return EngineStatusCode::Success;
    }

    // The page list: the one kept while no edit but this view's own has
    // been made since it was walked (the engine's edit count tells), else a
    // new walk. Edits keep it up to date; a failed one drops it.
    EngineStatus Pages(DocumentPages*& out)
    {
        if (!m_pagesKnown || m_pagesEdits != pdfvault::EditCount() || !IsFor(m_handle) || !CountAgrees()) {
            m_pagesKnown = false;
            DocumentPages read;
            const EngineStatus status = ReadDocumentPages(m_handle, read);
            if (status != EngineStatusCode::Success) {
                return status;
            }
            m_pages = std::move(read);
            m_pagesKnown = true;
            m_pagesEdits = pdfvault::EditCount();
        }
        out = &m_pages;
        return EngineStatusCode::Success;
    }

    // The root's page count says what the kept list holds: a change of the
    // tree that noted no edit shows there (a file whose count is wrong is
    // walked every time).
    bool CountAgrees()
    {
        QPDFObjectHandle count = m_pages.root.getKey("/Count");
        return count.isInteger() && count.getIntValue() == static_cast<long long>(m_pages.pages.size());
    }

    // Every cached item view of the engine is dropped: the objects changed
    // under it.
    void Changed()
    {
        pdfvault::NoteEdit();
        PdfDocumentSetDirty(m_handle, 1);
    }

    PdfDocumentHandle m_handle;
    uint32_t m_serial;
    bool m_bracketOpen = false;
    bool m_recording = false;
    bool m_pagesKnown = false;
    uint64_t m_pagesEdits = 0;
    DocumentPages m_pages;
    // Newest last.
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
};

std::mutex g_documentsLock;
// The editing state of the documents still open goes with the library when
// it is unloaded.
using DocumentsMap = std::map<PdfDocumentHandle, std::unique_ptr<Document>>;
DocumentsMap& Documents()
{
    static DocumentsMap documents;
    return documents;
}

} // namespace

CPdfDoc* CPdfDoc::Of(PdfDocumentHandle handle)
{
    pdfvault::DocumentView view;
    if (handle == nullptr || pdfvault::ViewDocument(handle, view) != EngineStatusCode::Success) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(g_documentsLock);
    auto& documents = Documents();
    auto found = documents.find(handle);
    // A handle of a closed document may come back for a new one: its history
    // is not the new document's.
    if (found != documents.end() && !found->second->IsFor(handle)) {
        documents.erase(found);
        found = documents.end();
    }
    if (found == documents.end()) {
        found = documents.emplace(handle, std::make_unique<Document>(handle, view.serial)).first;
    }
    return found->second.get();
}

void CPdfDoc::Forget(PdfDocumentHandle handle)
{
    ForgetAnnotations(handle);
    const std::lock_guard<std::mutex> lock(g_documentsLock);
    Documents().erase(handle);
}

} // namespace pageedit
