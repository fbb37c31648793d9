// Exports of the paragraph text of the layout tree (paragraphs, lines,
// words, list labels) and of the chunk view of model paragraphs.
#include "model/layout/exports/layout_exports.h"

#include "model/layout/exports/layout_rows.h"
#include "model/layout/layout_chunks.h"
#include "model/layout/layout_objects.h"
#include "model/objects/paragraph.h"
#include "runtime/collections.h"

using namespace NorvaFramework::Model::Layout;

// Publishes two separate views of paragraph text. The chunk classes derive from MemorySized and
// stand alone, so they get the root family with memory size and identity; the paragraph, line,
// word and list item classes derive from LayoutObject and get casts to and from it instead. Values
// such as text, bounds and indexes are returned by ordinary calls, while child lists are returned
// as the address of the vector inside the parent. A caller gets a chunk paragraph first, then
// walks GetLines and GetChunks down to the text, and must keep each parent alive while it uses
// that parent's list.
NF_EXPORT_LAYOUT_ROOT(LayoutChunk)
NF_EXPORT_LAYOUT_ROOT(LayoutChunkLine)
NF_EXPORT_LAYOUT_ROOT(LayoutChunkParagraph)
NF_EXPORT_LAYOUT_OBJECT(LayoutParagraph)
NF_EXPORT_LAYOUT_OBJECT(LayoutParagraphLine)
NF_EXPORT_LAYOUT_OBJECT(LayoutParagraphWord)
NF_EXPORT_LAYOUT_OBJECT(LayoutParagraphListItem)

// LayoutChunk
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutChunk_GetBounds, LayoutChunk, GetBounds)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutChunk_GetText, LayoutChunk, GetText)

// LayoutChunkLine
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutChunkLine_Count_get, LayoutChunkLine, Count)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutChunkLine_GetBounds, LayoutChunkLine, GetBounds)
NF_LAYOUT_CHILDREN(NorvaFramework_Model_Layout_LayoutChunkLine_GetChunks, LayoutChunkLine, GetChunks)

// LayoutChunkParagraph
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutChunkParagraph_Count_get, LayoutChunkParagraph, Count)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutChunkParagraph_GetBounds, LayoutChunkParagraph, GetBounds)
NF_LAYOUT_CHILDREN(NorvaFramework_Model_Layout_LayoutChunkParagraph_GetLines, LayoutChunkParagraph, GetLines)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutChunkParagraph_PageNumber_get, LayoutChunkParagraph, GetPageNumber)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutChunkParagraph_Rotation_get, LayoutChunkParagraph, GetRotation)

// LayoutParagraph
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraph_Count_get, LayoutParagraph, Count)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraph_GetAllText, LayoutParagraph, GetAllText)
NF_LAYOUT_CHILDREN(NorvaFramework_Model_Layout_LayoutParagraph_GetChunkLines, LayoutParagraph, GetChunkLines)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraph_GetID, LayoutParagraph, GetID)
NF_LAYOUT_CHILDREN(NorvaFramework_Model_Layout_LayoutParagraph_GetLayoutObjects, LayoutParagraph, GetLayoutObjects)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraph_GetRef, LayoutParagraph, GetRef)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraph_GetSize, LayoutParagraph, GetSize)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraph_GetTransform, LayoutParagraph, GetTransform)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraph_Rotation_get, LayoutParagraph, GetRotation)

// LayoutParagraphLine
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphLine_Count_get, LayoutParagraphLine, Count)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphLine_FirstRunCharIndex_get, LayoutParagraphLine,
               GetFirstRunCharIndex)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphLine_FirstRunIndex_get, LayoutParagraphLine, GetFirstRunIndex)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphLine_GetAllText, LayoutParagraphLine, GetAllText)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphLine_GetID, LayoutParagraphLine, GetID)
NF_LAYOUT_CHILDREN(NorvaFramework_Model_Layout_LayoutParagraphLine_GetLayoutObjects, LayoutParagraphLine,
                   GetLayoutObjects)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphLine_GetParagraphRef, LayoutParagraphLine, GetParagraphRef)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphLine_GetRef, LayoutParagraphLine, GetRef)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphLine_GetSize, LayoutParagraphLine, GetSize)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphLine_GetTransform, LayoutParagraphLine, GetTransform)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphLine_LastRunCharIndex_get, LayoutParagraphLine,
               GetLastRunCharIndex)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphLine_LastRunIndex_get, LayoutParagraphLine, GetLastRunIndex)

// LayoutParagraphListItem
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphListItem_GetBounds, LayoutParagraphListItem, GetBounds)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphListItem_GetSize, LayoutParagraphListItem, GetSize)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphListItem_GetText, LayoutParagraphListItem, GetText)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphListItem_GetTransform, LayoutParagraphListItem, GetTransform)

// LayoutParagraphWord
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphWord_FirstRunCharIndex_get, LayoutParagraphWord,
               GetFirstRunCharIndex)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphWord_FirstRunIndex_get, LayoutParagraphWord, GetFirstRunIndex)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphWord_GetBounds, LayoutParagraphWord, GetBounds)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphWord_GetID, LayoutParagraphWord, GetID)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphWord_GetParagraphRef, LayoutParagraphWord, GetParagraphRef)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphWord_GetRef, LayoutParagraphWord, GetRef)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphWord_GetSize, LayoutParagraphWord, GetSize)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphWord_GetText, LayoutParagraphWord, GetText)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphWord_GetTransform, LayoutParagraphWord, GetTransform)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphWord_LastRunCharIndex_get, LayoutParagraphWord,
               GetLastRunCharIndex)
NF_EXPORT_CALL(NorvaFramework_Model_Layout_LayoutParagraphWord_LastRunIndex_get, LayoutParagraphWord, GetLastRunIndex)

// A null paragraph handle counts as no paragraph.
NF_EXPORT void* NorvaFramework_Model_Layout_LayoutChunkParagraph_GetChunkParagraph(void* paragraph)
{
    // There is no self here: the only argument is the handle of a model paragraph, which becomes
    // the shared_ptr that the static method takes. When the paragraph has no engine handle, or the
    // engine has no chunks for it, the method returns an empty pointer and not a view with zero
    // lines, so a caller must test the result before it asks for Count or GetLines. A view that is
    // returned holds copies of the text and rectangles, so it does not follow later changes to the
    // paragraph; a fresh call is needed to see them.
    return nf::call_static(&LayoutChunkParagraph::GetChunkParagraph, paragraph);
}

// These rows serve the vectors whose addresses GetLines and GetChunks return, so they work on the
// parent's own list and not on a copy. The elements are shared pointers: a line or chunk that
// someone else still holds outlives its removal from the list, but the list itself lives and dies
// with its parent. The quoted text is an ordinary string that the compiler does not compare with
// the collection type, so a change of element type has to be made in both places.
NF_EXPORT_LIST(NorvaFramework_Model_Layout_LayoutChunkLinesCollection, LayoutChunkLinesCollection,
               "std::vector< NorvaFramework::Model::Layout::LayoutChunkLineSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Layout_LayoutChunksCollection, LayoutChunksCollection,
               "std::vector< NorvaFramework::Model::Layout::LayoutChunkSmartPtr >")
