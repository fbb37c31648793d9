// A test whose saves write their temporary files into a folder of its own
// (TMPDIR pointed there for the test's length), so that it can tell that
// nothing was left behind.
#pragma once

#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fe {

class PrivateTemporaryFolderTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        const char* previous = std::getenv("TMPDIR");
        m_previousTmp = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        std::filesystem::create_directories(m_scratch.Path() / "tmp");
        setenv("TMPDIR", (m_scratch / "tmp").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_previousTmp) {
            setenv("TMPDIR", m_previousTmp->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    bool TemporaryFolderEmpty() const { return std::filesystem::is_empty(m_scratch.Path() / "tmp"); }

    ScratchFolder m_scratch;

private:
    std::optional<std::string> m_previousTmp;
};

} // namespace fe
