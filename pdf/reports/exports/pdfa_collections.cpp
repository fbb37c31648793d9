// The collections of the validation report: a report's results, a result's
// problem categories and a category's problems, each read in place through
// the address its owner hands out.
#include "pdf/reports/exports/pdf_reports_exports.h"

#include "pdf/reports/pdfa_report.h"
#include "runtime/collections.h"

NF_EXPORT_LIST(NorvaFramework_Pdf_Reports_PdfAProblemsCollection, NorvaFramework::Pdf::Reports::PdfAProblemsCollection,
               "std::vector< NorvaFramework::Pdf::Reports::PdfAProblemSmartPtr >")
NF_EXPORT_MAP(NorvaFramework_Pdf_Reports_PdfAResultsCollection, NorvaFramework::Pdf::Reports::PdfAResultsCollection,
              "std::map< std::wstring,std::shared_ptr< NorvaFramework::Pdf::Reports::PdfAResult >,"
              "std::less< std::wstring > >")
NF_EXPORT_MAP(NorvaFramework_Pdf_Reports_PdfAProblemClassesCollection,
              NorvaFramework::Pdf::Reports::PdfAProblemClassesCollection,
              "std::map< std::wstring,std::shared_ptr< NorvaFramework::Pdf::Reports::PdfAProblemClass >,"
              "std::less< std::wstring > >")
