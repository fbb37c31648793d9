// The test front end's view of the converters: a converter made through
// its class's exports, and the lists the results hand out.
#pragma once

#include "converters/exports/converters_exports.h"
#include "converters/results/exports/conversion_results_exports.h"
#include "tests/abi/abi_support.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// A converter made by its class's new_ together with its Converter handle,
// run through the Converter exports as a front end's base class runs it
// (they reach the class's operations through the virtual calls).
class FrontConverter {
public:
    FrontConverter(const Library& lib, void* (*make)(), void* (*upcast)(void*), void (*drop)(void*))
        : m_lib(lib), m_drop(drop), m_handle(make()), m_base(upcast(m_handle))
    {
    }
    ~FrontConverter() { Drop(); }
    FrontConverter(const FrontConverter&) = delete;
    FrontConverter& operator=(const FrontConverter&) = delete;

    void* Handle() const { return m_handle; }
    void* Base() const { return m_base; }
    // Releases both handles (the outputs a result owns go with the last).
    void Drop()
    {
        if (m_handle != nullptr) {
            NF_FN(m_lib, delete_NorvaFramework_Converters_Converter)(m_base);
            m_drop(m_handle);
            m_handle = nullptr;
        }
    }
    void Add(const std::string& path) const
    {
        NF_FN(m_lib, NorvaFramework_Converters_Converter_AddSourceFile__SWIG_0)(m_base, U16(path).c_str());
    }
    void Convert() const { NF_FN(m_lib, NorvaFramework_Converters_Converter_Convert)(m_base); }
    // Converts the sources into the folder out, made first.
    void ConvertInto(const std::string& out) const
    {
        std::filesystem::create_directories(out);
        NF_FN(m_lib, NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(out + "/").c_str());
        Convert();
    }
    int32_t ConvertTo(const std::string& target, bool overwrite) const
    {
        return NF_FN(m_lib, NorvaFramework_Converters_Converter_ConvertTo__SWIG_1)(m_base, U16(target).c_str(),
                                                                                   overwrite ? 1 : 0);
    }

private:
    const Library& m_lib;
    void (*m_drop)(void*);
    void* m_handle;
    void* m_base;
};

inline uint32_t ResultCount(const Library& lib, void* converter)
{
    return NF_FN(lib, NorvaFramework_Converters_Plumbing_IConversionResultsCollection_size)(
        NF_FN(lib, NorvaFramework_Converters_Converter_GetResults)(converter));
}

// The one output of each result of the last run, in order; a result that
// failed or holds other than one output is a test failure (and "").
inline std::vector<std::string> SingleOutputs(const Library& lib, void* converter)
{
    std::vector<std::string> outputs;
    for (uint32_t i = 0; i < ResultCount(lib, converter); ++i) {
        FrontResult result(lib, converter, static_cast<int32_t>(i));
        const std::vector<std::string> paths = result.Paths();
        EXPECT_EQ(result.Status(), 0) << "result " << i;
        EXPECT_EQ(paths.size(), 1u) << "result " << i;
        outputs.push_back(paths.size() == 1 ? paths[0] : std::string());
    }
    return outputs;
}

} // namespace fe
