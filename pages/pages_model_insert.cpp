// Inserting pages: whole sources get one holder per page; pages other
// holders show are copied, within a document of the model by one engine
// paste per document (undoable), from anywhere else through a temporary
// PDF that joins the model as a source.
#include "pages/pages_model.h"

#include "engines/npal/npal.h"
#include "engines/pageedit/pageedit.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "foundation/path_helpers.h"
#include "pages/engine_edit.h"
#include "pdf/document/pdf_creator_from_images.h"
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_page.h"

#include <set>
#include <stdexcept>

namespace NorvaFramework::Model::Pdf::Pages {

// Puts pages into the model's holder list, either from whole sources or as copies of pages that
// holders already show. The InsertRange overloads go through InsertRangeWith, which finds the raw
// position, runs the insertion against a new transaction and records it. PastePages splits its
// holders into runs with GroupPagesBySource: a run from one of the model's own sources is appended
// to that document by the engine, and the others become sources for InsertSources. Both insertion
// methods return the raw position after the last page they placed, so that the next group or
// source carries on from there.
struct PagesModelBase::SourcePageGroup {
    std::wstring path;
    // Kept in the order the pages were named, with repeats; PastePages relies on both.
    std::vector<int32_t> indices;
    // The holder of each index, whose page a paste copies.
    std::map<int32_t, const PdfPageHolder*> originals;
    IPageSourceSmartPtr imageSource;
    // Set only when the pages' source is in this model's list. It decides whether PastePages
    // copies within the document or goes through a source of its own.
    PdfPageSourceSmartPtr modelSource;
    std::shared_ptr<NorvaFramework::Pdf::PdfDocument> document;

    // The blank group that grouping starts from is not complete, so finishing it adds nothing to
    // the result.
    bool Complete() const { return !indices.empty() && !path.empty(); }
};

// The counter goes back together with the lists, so that ids given out during the failed edit are
// used again. The stacks are not touched and no event is raised.
void PagesModelBase::RestoreLists(ListsState state)
{
    m_holders = std::move(state.holders);
    m_sources = std::move(state.sources);
    m_nextTargetId = state.nextTargetId;
}

void PagesModelBase::InsertRangeWith(int32_t index,
                                     const std::function<void(int32_t, const TransactionSmartPtr&)>& insert)
{
    const int32_t raw = VisibleIndexToRawIndex(index);
    // A raw position equal to the list's size is valid and means append. The check comes before
    // event 2, so a bad index raises no event at all.
    if (raw < 0 || static_cast<std::size_t>(raw) > m_holders.size()) {
        throw std::out_of_range("InvalidParameter");
    }
    NotifyModelChanged(2);
    // The insert operation only labels the record: it is not executed here, since the callback
    // does the work and fills the transaction with the holders it makes.
    auto transaction = std::make_shared<Transaction>(GetOperation(OperationInsert));
    insert(raw, transaction);
    if (!m_undoDisabled) {
        m_undoStack.insert(m_undoStack.begin(), transaction);
        m_redoStack.clear();
    }
    NotifyModelChanged(3);
}

void PagesModelBase::InsertRange(int32_t index, const IPageHoldersCollection& holders)
{
    // Capturing by reference is enough, because InsertRangeWith runs the callback before it
    // returns and does not keep it.
    InsertRangeWith(
        index, [&](int32_t raw, const TransactionSmartPtr& transaction) { PastePages(raw, holders, transaction); });
}

void PagesModelBase::InsertRange(int32_t index, const IPageSourcesCollection& sources)
{
    InsertRangeWith(
        index, [&](int32_t raw, const TransactionSmartPtr& transaction) { InsertSources(raw, sources, transaction); });
}

int32_t PagesModelBase::InsertSources(int32_t rawIndex, const IPageSourcesCollection& sources,
                                      const TransactionSmartPtr& transaction)
{
    // The pointer is taken by value because an image source is swapped for a PDF source below, and
    // the caller's list must not change with it.
    for (IPageSourceSmartPtr source : sources) {
        if (std::shared_ptr<ImagePageSource> image = ImagePageSource::DynamicCast(source)) {
            ImagePageHoldersCollection pages = image->GetImagePages();
            source = MakeSourceEx(pages);
        }
        // Tested again for each source, since the position moves on. With 3 holders, position 1
        // and a source of 2 pages, the new holders land at 1 and 2 and the next source starts at
        // 3.
        if (rawIndex < 0 || static_cast<std::size_t>(rawIndex) > m_holders.size()) {
            throw std::out_of_range("InvalidParameter");
        }
        PdfPageSourceSmartPtr pdf = PdfPageSource::DynamicCast(source);
        // A null source, such as a failed image conversion, or one that is not a PDF is passed
        // over without moving the position.
        if (!pdf) {
            continue;
        }
        const uint32_t count = pdf->GetPageCount();
        // The holders are gathered here first, so a throw while they are being made leaves the
        // model's two lists without this source or any of its pages.
        IPageHoldersCollection made;
        made.reserve(count);
        for (uint32_t page = 0; page < count; ++page) {
            auto holder = std::make_shared<PdfPageHolder>(pdf, static_cast<int32_t>(page), this);
            holder->SetTargetID(GetNextTargetID());
            holder->SetVisible(true);
            transaction->AddPageHolder(holder);
            made.push_back(std::move(holder));
        }
        // Once the source is in this list, GroupPagesBySource recognises its pages as the model's
        // own, and later pastes copy them within their document.
        m_sources.push_back(source);
        const std::size_t at = std::min(static_cast<std::size_t>(rawIndex), m_holders.size());
        m_holders.insert(m_holders.begin() + static_cast<std::ptrdiff_t>(at), made.begin(), made.end());
        rawIndex += static_cast<int32_t>(count);
    }
    return rawIndex;
}

std::vector<PagesModelBase::SourcePageGroup> PagesModelBase::GroupPagesBySource(const IPageHoldersCollection& holders)
{
    std::vector<SourcePageGroup> groups;
    SourcePageGroup current;
    // Keeps the current group if it is complete and then starts a blank one; the assignment also
    // gives the moved-from group a known state again.
    auto finish = [&]() {
        if (current.Complete()) {
            groups.push_back(std::move(current));
        }
        current = SourcePageGroup();
    };
    // Only neighbours are joined, which keeps the order of the pages. Two pages of A, one of B and
    // one more of A give three groups, not two. A holder that is neither a PDF nor an image page
    // is left out and does not end the run.
    for (const IPageHolderSmartPtr& holder : holders) {
        if (PdfPageHolderSmartPtr pdf = PdfPageHolder::DynamicCast(holder)) {
            PdfPageSourceSmartPtr source = pdf->GetSource();
            if (!source) {
                throw invalid_operation("DontUseNativeDocumentAfterClose");
            }
            std::shared_ptr<NorvaFramework::Pdf::PdfDocument> document = source->GetDocument();
            // Stays empty when the page belongs to a source outside this model, which later sends
            // the group through a temporary PDF.
            PdfPageSourceSmartPtr own;
            for (const IPageSourceSmartPtr& candidate : m_sources) {
                if (candidate == source) {
                    own = source;
                }
            }
            // The path alone would not do, because one file can be open twice; the source and the
            // document have to agree too.
            if (current.path != document->GetPath() || current.modelSource != own || current.document != document) {
                finish();
                current.path = document->GetPath();
                current.modelSource = own;
                current.document = document;
            }
            current.indices.push_back(pdf->GetOriginalIndex());
            // For a page named twice the first holder is kept. These are plain pointers, so the
            // groups must not outlive the holders passed in.
            current.originals.emplace(pdf->GetOriginalIndex(), pdf.get());
        } else if (ImagePageHolderSmartPtr image = ImagePageHolder::DynamicCast(holder)) {
            finish();
            current.path = image->GetPath();
            // An image page gets a group of its own, closed off on both sides, and becomes a PDF
            // in which it is page 0. If no source could be made, the group has neither source nor
            // document and PastePages skips it.
            current.imageSource = MakeSourceEx({image});
            current.indices.push_back(0);
            finish();
        }
    }
    finish();
    return groups;
}

int32_t PagesModelBase::PastePages(int32_t rawIndex, const IPageHoldersCollection& holders,
                                   const TransactionSmartPtr& transaction)
{
    // All groups are formed before the first paste, so sources and pages added in this loop do not
    // affect how the holders are grouped.
    for (const SourcePageGroup& group : GroupPagesBySource(holders)) {
        if (!group.modelSource) {
            IPageSourceSmartPtr source = ExtractPagesToTempPdf(group);
            if (source) {
                rawIndex = InsertSources(rawIndex, {source}, transaction);
            }
            continue;
        }
        const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>& document = group.document;
        // Each index once per occurrence: the engine copies a set, so an
        // index named again is pasted in a step of its own.
        std::vector<std::set<uint32_t>> rounds;
        // An index goes into the first round that does not hold it yet. Indices 3, 1, 3 give the
        // rounds {1, 3} and {3}.
        for (int32_t index : group.indices) {
            std::size_t round = 0;
            while (round < rounds.size() && rounds[round].count(static_cast<uint32_t>(index)) != 0) {
                ++round;
            }
            if (round == rounds.size()) {
                rounds.emplace_back();
            }
            rounds[round].insert(static_cast<uint32_t>(index));
        }
        // The copy of each index, per round.
        std::vector<std::map<uint32_t, IPageHolderSmartPtr>> copies(rounds.size());
        for (std::size_t round = 0; round < rounds.size(); ++round) {
            const std::set<uint32_t>& indices = rounds[round];
            // The copies go after the last page, the engine's count.
            uint32_t before = 0;
            const EngineStatus status = InBracket(document, m_undoDisabled, [&](pageedit::CPdfDoc& editor) {
                return editor.AppendPagesByIndex(indices, &before);
            });
            CheckEngineStatus(status, "CPdfDoc::AppendPagesByIndex(%1%) == %2%", indices.size());
            transaction->AddDocument(document);
            // The engine appends the copies in the order of the indices.
            uint32_t page = before;
            for (uint32_t index : indices) {
                // The copies stand at the end of the same document, so their holders use the
                // source already in the model's list and no new source is added. With 10 pages
                // before and the rounds {1, 3} and {3}, the copies of 1 and 3 become pages 10 and
                // 11, and the second copy of 3 becomes page 12.
                auto holder = std::make_shared<PdfPageHolder>(group.modelSource, static_cast<int32_t>(page++), this,
                                                              *group.originals.at(static_cast<int32_t>(index)));
                holder->SetTargetID(GetNextTargetID());
                holder->SetVisible(true);
                transaction->AddPageHolder(holder);
                copies[round].emplace(index, std::move(holder));
            }
            document->SetDirty(true);
        }
        // The copies are shown in the order of the pages they copy, not in
        // the engine's ascending order: the n-th naming of an index takes
        // the copy of round n.
        IPageHoldersCollection made;
        // Counts how often each index has been named so far, which is the round to take from. For
        // 3, 1, 3 the pages shown are 11, 10 and 12.
        std::map<uint32_t, std::size_t> named;
        for (int32_t index : group.indices) {
            const auto key = static_cast<uint32_t>(index);
            made.push_back(copies[named[key]++].at(key));
        }
        // A position outside the list is clamped, so a negative one inserts at the front and one
        // past the end appends.
        const std::size_t at = std::min(static_cast<std::size_t>(std::max(rawIndex, 0)), m_holders.size());
        m_holders.insert(m_holders.begin() + static_cast<std::ptrdiff_t>(at), made.begin(), made.end());
        rawIndex += static_cast<int32_t>(made.size());
    }
    return rawIndex;
}

IPageSourceSmartPtr PagesModelBase::ExtractPagesToTempPdf(const SourcePageGroup& group)
{
    // The image source made during grouping already holds the page, so nothing needs extracting.
    if (group.imageSource) {
        return group.imageSource;
    }
    if (!group.document) {
        return nullptr;
    }
    void* handle = NorvaFramework::Plumbing::NativeDocument::GetNativeHandle(group.document);
    std::vector<pageedit::ComposedPage> pages;
    // A list and not a set, so a page named twice is written twice and needs no rounds as in
    // PastePages.
    for (int32_t index : group.indices) {
        pages.push_back({handle, static_cast<uint32_t>(index)});
    }
    const std::wstring path = norva::pal::NorvaTempFileManager(nullptr).GetTempFile(nullptr, L".pdf", nullptr);
    if (path.empty()) {
        return nullptr;
    }
    // A failed write may leave part of a file behind, so it is deleted. The caller takes the null
    // and goes on with the next group.
    if (pageedit::WriteComposedPdf(pages, pageedit::ComposedInfo(), path) != EngineStatusCode::Success) {
        npal_File_Delete(path.c_str());
        return nullptr;
    }
    // 0xF3C is 3900, the same permissions MakeSourceEx asks for. The final true makes the
    // temporary file the source's own; if the open fails, nothing owns it and it is deleted below.
    IPageSourceSmartPtr source =
        PdfPageSource::Open<insert_pages::PdfPageSourceEx>(path, path, this, nullptr, 0xF3C, true);
    if (!source) {
        npal_File_Delete(path.c_str());
    }
    return source;
}

// Without a front end's own, the image pages become a PDF of ours, each
// page turned as its holder is.
std::shared_ptr<NorvaFramework::Plumbing::Document>
PagesModelBase::CreateImageDocument(const ImagePageHoldersCollection& holders)
{
    // Empty holders are left out here, and the page counter below has to skip them in the same
    // way.
    StringsArray images;
    for (const ImagePageHolderSmartPtr& holder : holders) {
        if (holder) {
            images.push_back(NormalizePathSeparators(holder->GetPath()));
        }
    }
    if (images.empty()) {
        return nullptr;
    }
    const std::wstring path = NorvaFramework::Pdf::Creators::PdfCreatorFromImages().CreatePdfFile(images);
    if (path.empty()) {
        return nullptr;
    }
    // Noted so that MakeSourceEx can tell this file from one that an override of this method made,
    // and knows who deletes it.
    m_ownImageDocuments.insert(path);
    auto document = std::make_shared<NorvaFramework::Pdf::PdfDocument>(path);
    document->Open();
    std::size_t page = 0;
    for (const ImagePageHolderSmartPtr& holder : holders) {
        if (holder && holder->GetRotation() != 0) {
            document->GetPages().at(page)->SetRotation(holder->GetRotation());
        }
        // Counts only the holders that gave a page. With A, empty, B the PDF has two pages, and
        // the counter stays at 1 over the gap, so B's rotation goes to page 1.
        page += holder ? 1 : 0;
    }
    // The rotations have to be in the file itself, because MakeSourceEx closes this document and
    // opens the file again by its path.
    document->SaveNativeObject(false);
    return document;
}

IPageSourceSmartPtr PagesModelBase::MakeSourceEx(const ImagePageHoldersCollection& holders)
{
    // A virtual call, so a derived class can supply a document of its own. Null, as for a list
    // without images, ends the conversion with a null source.
    std::shared_ptr<NorvaFramework::Plumbing::Document> document = CreateImageDocument(holders);
    if (!document) {
        return nullptr;
    }
    const std::wstring path = document->GetPath();
    document->Close();
    // A file the model made for the images is the source's to delete.
    const bool own = m_ownImageDocuments.erase(path) != 0;
    IPageSourceSmartPtr source =
        PdfPageSource::Open<insert_pages::PdfPageSourceEx>(path, path, this, nullptr, 3900, own);
    if (!source && own) {
        npal_File_Delete(path.c_str());
    }
    return source;
}

} // namespace NorvaFramework::Model::Pdf::Pages
