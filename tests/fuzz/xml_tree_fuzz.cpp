// The XML tree: any bytes either load or are refused with the document as
// it was; a loaded tree saves, and what it saves loads into a tree that
// saves the same text again.
#include "foundation/xml_tree.h"
#include "tests/fuzz/fuzz_target.h"

#include <sstream>

using namespace NorvaFramework;

namespace {

std::string Saved(CNorvaXmlDocument& document, int indent)
{
    std::ostringstream out;
    NF_FUZZ_CHECK(document.Save(out, indent));
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const bool keepWhitespace = (data[0] & 1) != 0;
    const std::string text = nf_fuzz::Bytes(data + 1, size - 1);
    CNorvaXmlDocument document;
    if (!document.Load(text, keepWhitespace)) {
        NF_FUZZ_CHECK(document.GetRoot() == nullptr);
        return 0;
    }
    const std::string once = Saved(document, -1);
    CNorvaXmlDocument again;
    NF_FUZZ_CHECK(again.Load(once, true));
    NF_FUZZ_CHECK(Saved(again, -1) == once);
    Saved(document, 2);
    return 0;
}
