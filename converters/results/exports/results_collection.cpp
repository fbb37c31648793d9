// The collection of conversion results: a converter's results of its last
// run, read in place through the address GetResults hands out.
#include "converters/results/exports/conversion_results_exports.h"

#include "converters/results/conversion_result.h"
#include "runtime/collections.h"

NF_EXPORT_LIST(NorvaFramework_Converters_Plumbing_IConversionResultsCollection,
               NorvaFramework::Converters::Plumbing::IConversionResultsCollection,
               "std::vector< NorvaFramework::Converters::Plumbing::IConversionResultSmartPtr >")
