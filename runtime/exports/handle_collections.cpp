// The collections of framework objects: the handle collections (vectors of
// an element class's shared pointer) and the string-keyed maps. A collection
// comes into the library with its element class, in three steps:
//
//   1. Next to the element class, in its namespace, declare the typedefs and
//      the class's type text (the frame names it in argument-null reports):
//          using ImageSmartPtr = std::shared_ptr<Image>;
//          using ImagesCollection = std::vector<ImageSmartPtr>;
//      and, at global scope, NF_TYPE_NAME(NorvaFramework::Imaging::Image);
//   2. include that header below;
//   3. move the collection's row from the list at the end of this file up to
//      the rows in force.
//
// The page-selection collection has no searches (Contains, IndexOf,
// LastIndexOf, Remove) and names its range arguments differently from its
// copy constructor; hence its row of the core operations with two texts.
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_dictionary.h"
#include "runtime/collections.h"

// Rows in force.
NF_EXPORT_LIST(NorvaFramework_Pdf_Plumbing_PdfArrayItemsCollection, NorvaFramework::Pdf::Plumbing::PdfArrayItemsCollection, "std::vector< NorvaFramework::Pdf::Plumbing::PdfItemSmartPtr >")
NF_EXPORT_MAP(NorvaFramework_Pdf_Plumbing_PdfDictionaryItemsCollection, NorvaFramework::Pdf::Plumbing::PdfDictionaryItemsCollection, "std::map< std::wstring,std::shared_ptr< NorvaFramework::Pdf::Plumbing::PdfItem >,std::less< std::wstring > >")
NF_EXPORT_MAP(NorvaFramework_Pdf_Plumbing_PdfNamedDestinationsCollection, NorvaFramework::Pdf::Plumbing::PdfNamedDestinationsCollection, "std::map< std::wstring,std::shared_ptr< NorvaFramework::Pdf::Plumbing::PdfArray >,std::less< std::wstring > >")

// Rows to add, one per collection, when its element class exists (the type
// text names the element's shared-pointer typedef, hence the element class):
// NF_EXPORT_LIST(NorvaFramework_Converters_Plumbing_IConversionResultsCollection, NorvaFramework::Converters::Plumbing::IConversionResultsCollection, "std::vector< NorvaFramework::Converters::Plumbing::IConversionResultSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Converters_Plumbing_SelectedAreasCollection, NorvaFramework::Converters::Plumbing::SelectedAreasCollection, "std::vector< NorvaFramework::Converters::Plumbing::SelectedAreaSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Imaging_ImagesCollection, NorvaFramework::Imaging::ImagesCollection, "std::vector< NorvaFramework::Imaging::ImageSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Imaging_IOcrRegionsCollection, NorvaFramework::Imaging::IOcrRegionsCollection, "std::vector< NorvaFramework::Imaging::IOcrRegionSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Imaging_OcrLinesCollection, NorvaFramework::Imaging::OcrLinesCollection, "std::vector< NorvaFramework::Imaging::OcrLineSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Imaging_OcrWordsCollection, NorvaFramework::Imaging::OcrWordsCollection, "std::vector< NorvaFramework::Imaging::OcrWordSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Layout_LayoutChunkLinesCollection, NorvaFramework::Model::Layout::LayoutChunkLinesCollection, "std::vector< NorvaFramework::Model::Layout::LayoutChunkLineSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Layout_LayoutChunksCollection, NorvaFramework::Model::Layout::LayoutChunksCollection, "std::vector< NorvaFramework::Model::Layout::LayoutChunkSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Layout_LayoutObjectsCollection, NorvaFramework::Model::Layout::LayoutObjectsCollection, "std::vector< NorvaFramework::Model::Layout::LayoutObjectSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_IPageHoldersCollection, NorvaFramework::Model::Pdf::Pages::IPageHoldersCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::IPageHolderSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_IPageSourcesCollection, NorvaFramework::Model::Pdf::Pages::IPageSourcesCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::IPageSourceSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_ImagePageHoldersCollection, NorvaFramework::Model::Pdf::Pages::ImagePageHoldersCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::ImagePageHolderSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_ImagePageSourcesCollection, NorvaFramework::Model::Pdf::Pages::ImagePageSourcesCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::ImagePageSourceSmartPtr >")
// NF_EXPORT_LIST_CORE(NorvaFramework_Model_Pdf_Pages_PageSelectionsCollection, NorvaFramework::Model::Pdf::Pages::PageSelectionsCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::PageSelectionSmartPtr >", "std::vector< std::shared_ptr< NorvaFramework::Model::Pdf::Pages::PageSelection > >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_PdfPageHoldersCollection, NorvaFramework::Model::Pdf::Pages::PdfPageHoldersCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::PdfPageHolderSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_PdfPageSourcesCollection, NorvaFramework::Model::Pdf::Pages::PdfPageSourcesCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::PdfPageSourceSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_TransactionCollection, NorvaFramework::Model::Pdf::Pages::TransactionCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::TransactionSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_AnnotationsCollection, NorvaFramework::Model::Pdf::Pages::Plumbing::AnnotationsCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::AnnotationSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_CommentsCollection, NorvaFramework::Model::Pdf::Pages::Plumbing::CommentsCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::CommentSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_HighlightCommentsCollection, NorvaFramework::Model::Pdf::Pages::Plumbing::HighlightCommentsCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::HighlightCommentSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_LinksCollection, NorvaFramework::Model::Pdf::Pages::Plumbing::LinksCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::LinkSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_StrikeOutCommentsCollection, NorvaFramework::Model::Pdf::Pages::Plumbing::StrikeOutCommentsCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::StrikeOutCommentSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_TextCommentsCollection, NorvaFramework::Model::Pdf::Pages::Plumbing::TextCommentsCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::TextCommentSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_UnderlineCommentsCollection, NorvaFramework::Model::Pdf::Pages::Plumbing::UnderlineCommentsCollection, "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::UnderlineCommentSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_CellsCollection, NorvaFramework::Model::Plumbing::CellsCollection, "std::vector< NorvaFramework::Model::Plumbing::CellSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_ColumnsCollection, NorvaFramework::Model::Plumbing::ColumnsCollection, "std::vector< NorvaFramework::Model::Plumbing::ColumnSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_GraphicPathsCollection, NorvaFramework::Model::Plumbing::GraphicPathsCollection, "std::vector< NorvaFramework::Model::Plumbing::GraphicPathSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_GraphicSegmentsCollection, NorvaFramework::Model::Plumbing::GraphicSegmentsCollection, "std::vector< NorvaFramework::Model::Plumbing::GraphicSegmentSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_ListStylesCollection, NorvaFramework::Model::Plumbing::ListStylesCollection, "std::vector< NorvaFramework::Model::Plumbing::ListStyleSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_NorvaObjectsCollection, NorvaFramework::Model::Plumbing::NorvaObjectsCollection, "std::vector< NorvaFramework::Model::Plumbing::NorvaObjectSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_ParagraphsCollection, NorvaFramework::Model::Plumbing::ParagraphsCollection, "std::vector< NorvaFramework::Model::Plumbing::ParagraphSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_RowsCollection, NorvaFramework::Model::Plumbing::RowsCollection, "std::vector< NorvaFramework::Model::Plumbing::RowSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_RunsCollection, NorvaFramework::Model::Plumbing::RunsCollection, "std::vector< NorvaFramework::Model::Plumbing::RunSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_StyleTemplatesCollection, NorvaFramework::Model::Plumbing::StyleTemplatesCollection, "std::vector< NorvaFramework::Model::Plumbing::ParagraphStyleTemplateSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Model_Plumbing_TabStopCollection, NorvaFramework::Model::Plumbing::TabStopCollection, "std::vector< NorvaFramework::Model::Plumbing::TabStopSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Pdf_PdfDocumentsCollection, NorvaFramework::Pdf::PdfDocumentsCollection, "std::vector< NorvaFramework::Pdf::PdfDocumentSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Pdf_Plumbing_PdfFontsCollection, NorvaFramework::Pdf::Plumbing::PdfFontsCollection, "std::vector< NorvaFramework::Pdf::Plumbing::PdfFontSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Pdf_Plumbing_PdfPagesCollection, NorvaFramework::Pdf::Plumbing::PdfPagesCollection, "std::vector< NorvaFramework::Pdf::Plumbing::PdfPageSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Pdf_Reports_PdfAProblemsCollection, NorvaFramework::Pdf::Reports::PdfAProblemsCollection, "std::vector< NorvaFramework::Pdf::Reports::PdfAProblemSmartPtr >")
// NF_EXPORT_LIST(NorvaFramework_Pdf_Transformers_ITransformationResultsCollection, NorvaFramework::Pdf::Transformers::ITransformationResultsCollection, "std::vector< NorvaFramework::Pdf::Transformers::ITransformationResultSmartPtr >")
//
// NF_EXPORT_MAP(NorvaFramework_Pdf_Reports_PdfAResultsCollection, NorvaFramework::Pdf::Reports::PdfAResultsCollection, "std::map< std::wstring,std::shared_ptr< NorvaFramework::Pdf::Reports::PdfAResult >,std::less< std::wstring > >")
// NF_EXPORT_MAP(NorvaFramework_Pdf_Reports_PdfAProblemClassesCollection, NorvaFramework::Pdf::Reports::PdfAProblemClassesCollection, "std::map< std::wstring,std::shared_ptr< NorvaFramework::Pdf::Reports::PdfAProblemClass >,std::less< std::wstring > >")
