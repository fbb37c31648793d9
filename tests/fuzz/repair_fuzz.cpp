// The repair of damaged files from their bytes: every input ends with one of
// the repair's statuses, in bounded time and memory, and leaves no file but
// its output.
#include "pdf/repair/repair_xref.h"
#include "tests/fuzz/fuzz_target.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace NorvaFramework::Pdf::Repair;

namespace {

int32_t RepairBytes(std::string bytes, const fs::path& output)
{
    RepairXRef run(L"", output.wstring(), true);
    run.SetFileBytes(std::move(bytes));
    return run.RepairGuarded();
}

bool KnownStatus(int32_t status)
{
    switch (status) {
    case RepairStatus::Repaired:
    case RepairStatus::NoPageTree:
    case RepairStatus::NoCatalog:
    case RepairStatus::NotPdf:
    case RepairStatus::UnresolvedDuplicates:
    case RepairStatus::Abandoned:
        return true;
    default:
        return false;
    }
}

std::size_t FilesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path folder = nf_fuzz::ScratchFolder() / "repair";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path output = folder / "out.pdf";

    const int32_t status = RepairBytes(nf_fuzz::Bytes(data, size), output);
    NF_FUZZ_CHECK(KnownStatus(status));
    NF_FUZZ_CHECK(FilesIn(folder) == (status == RepairStatus::Repaired ? 1u : 0u));
    return 0;
}
