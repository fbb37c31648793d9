// The test front end's view of the converters: a converter made through
// its class's exports, and the lists the results hand out.
#pragma once

#include "converters/exports/converters_exports.h"
#include "converters/results/exports/conversion_results_exports.h"
#include "tests/abi/abi_support.h"

#include <string>
#include <vector>

namespace fe {

// A file of the shared corpus, or of the tests' own fixtures, by its path
// below the folder.
inline std::string CorpusFile(const std::string& relative)
{
    return std::string(NF_CORPUS_DIR) + "/" + relative;
}

inline std::string DataFile(const std::string& relative)
{
    return std::string(NF_TEST_DATA_DIR) + "/" + relative;
}

// The texts of a StringsArray the library owns (a result's paths).
inline std::vector<std::string> Strings(const Library& lib, void* list)
{
    std::vector<std::string> texts;
    const uint32_t count = NF_FN(lib, NorvaFramework_StringsArray_size)(list);
    for (uint32_t i = 0; i < count; ++i) {
        texts.push_back(
            Utf8(lib.TakeString(NF_FN(lib, NorvaFramework_StringsArray_getitemcopy)(list, static_cast<int32_t>(i)))));
    }
    return texts;
}

// One result of a converter's last run, as a handle of its own.
class FrontResult {
public:
    FrontResult(const Library& lib, void* converter, int32_t index) : m_lib(lib)
    {
        void* results = NF_FN(lib, NorvaFramework_Converters_Converter_GetResults)(converter);
        m_result =
            NF_FN(lib, NorvaFramework_Converters_Plumbing_IConversionResultsCollection_getitemcopy)(results, index);
    }
    ~FrontResult() { NF_FN(m_lib, delete_NorvaFramework_Converters_Plumbing_IConversionResult)(m_result); }
    FrontResult(const FrontResult&) = delete;
    FrontResult& operator=(const FrontResult&) = delete;

    void* Handle() const { return m_result; }
    int32_t Status() const
    {
        return NF_FN(m_lib, NorvaFramework_Converters_Plumbing_IConversionResult_GetStatus)(m_result);
    }
    std::vector<std::string> Paths() const
    {
        return Strings(m_lib, NF_FN(m_lib, NorvaFramework_Converters_Plumbing_IConversionResult_GetPaths)(m_result));
    }
    std::string Source() const
    {
        return Utf8(U16(NF_FN(m_lib, NorvaFramework_Converters_Plumbing_IConversionResult_GetSource)(m_result)));
    }

private:
    const Library& m_lib;
    void* m_result = nullptr;
};

inline uint32_t ResultCount(const Library& lib, void* converter)
{
    return NF_FN(lib, NorvaFramework_Converters_Plumbing_IConversionResultsCollection_size)(
        NF_FN(lib, NorvaFramework_Converters_Converter_GetResults)(converter));
}

} // namespace fe
