// The organiser's collections.
#include "pages/exports/pages_exports.h"

#include "pages/annotations.h"
#include "pages/operations/operation.h"
#include "pages/page_holder.h"
#include "pages/page_source.h"
#include "pages/pages_model.h"
#include "runtime/collections.h"

// Each row ties together an export prefix, the C++ collection type and the spelled-out name of the
// vector type. The prefix is the qualified class name with "::" written as "_". The compiler does
// not check the quoted name against the type, so renaming a class means changing the string by
// hand. The last row of this block uses NF_EXPORT_LIST_CORE because it gives two names for one
// type: one with the PageSelectionSmartPtr alias, and one with std::shared_ptr written out.
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_IPageHoldersCollection,
               NorvaFramework::Model::Pdf::Pages::IPageHoldersCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::IPageHolderSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_IPageSourcesCollection,
               NorvaFramework::Model::Pdf::Pages::IPageSourcesCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::IPageSourceSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_ImagePageHoldersCollection,
               NorvaFramework::Model::Pdf::Pages::ImagePageHoldersCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::ImagePageHolderSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_ImagePageSourcesCollection,
               NorvaFramework::Model::Pdf::Pages::ImagePageSourcesCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::ImagePageSourceSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_PdfPageHoldersCollection,
               NorvaFramework::Model::Pdf::Pages::PdfPageHoldersCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::PdfPageHolderSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_PdfPageSourcesCollection,
               NorvaFramework::Model::Pdf::Pages::PdfPageSourcesCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::PdfPageSourceSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_TransactionCollection,
               NorvaFramework::Model::Pdf::Pages::TransactionCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::TransactionSmartPtr >")
NF_EXPORT_LIST_CORE(NorvaFramework_Model_Pdf_Pages_PageSelectionsCollection,
                    NorvaFramework::Model::Pdf::Pages::PageSelectionsCollection,
                    "std::vector< NorvaFramework::Model::Pdf::Pages::PageSelectionSmartPtr >",
                    "std::vector< std::shared_ptr< NorvaFramework::Model::Pdf::Pages::PageSelection > >")

namespace Plumbing = NorvaFramework::Model::Pdf::Pages::Plumbing;
// The namespace alias shortens only the type argument. The export prefixes and the quoted names
// keep the full path, since an alias has no effect on pasted names or string text. The base
// classes and the four comment kinds each need a row of their own, because vectors of pointers to
// related classes are unrelated types in C++: a LinksCollection cannot stand in for an
// AnnotationsCollection, even though each Link is an Annotation.
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_AnnotationsCollection, Plumbing::AnnotationsCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::AnnotationSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_CommentsCollection, Plumbing::CommentsCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::CommentSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_LinksCollection, Plumbing::LinksCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::LinkSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_HighlightCommentsCollection,
               Plumbing::HighlightCommentsCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::HighlightCommentSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_StrikeOutCommentsCollection,
               Plumbing::StrikeOutCommentsCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::StrikeOutCommentSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_UnderlineCommentsCollection,
               Plumbing::UnderlineCommentsCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::UnderlineCommentSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Model_Pdf_Pages_Plumbing_TextCommentsCollection, Plumbing::TextCommentsCollection,
               "std::vector< NorvaFramework::Model::Pdf::Pages::Plumbing::TextCommentSmartPtr >")
