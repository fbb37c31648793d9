// The clause folders of the shared PDF/A-1b test files whose every file the
// engine must judge as made (each -pass- file conforms, each -fail- file
// fails with its folder's clause or a sub-clause named), one row a folder.
#pragma once

namespace nf_archivon_test {

inline constexpr const char* kAgreedClauseFolders[] = {
    "6.1 File structure/6.1.2 File header",
    "6.1 File structure/6.1.3 File trailer",
    "6.1 File structure/6.1.4 Cross reference table",
    "6.1 File structure/6.1.5 Document information dictionary",
    "6.1 File structure/6.1.6 String objects",
    "6.1 File structure/6.1.8 Indirect objects",
    "6.1 File structure/6.1.10 Filters",
    "6.1 File structure/6.1.12 Implementation limits",
    "6.2 Graphics/6.2.2 Output intent",
    "6.2 Graphics/6.2.3.2 ICCBased colour spaces",
    "6.2 Graphics/6.2.3.3 Uncalibrated color space",
    "6.2 Graphics/6.2.3.4 Separation and DeviceN colour spaces",
    "6.2 Graphics/6.2.4 Images",
    "6.2 Graphics/6.2.5 Form XObjects",
    "6.2 Graphics/6.2.8 Extended graphics state",
    "6.2 Graphics/6.2.9 Rendering intents",
    "6.2 Graphics/6.2.10 Content streams",
    "6.3 Fonts/6.3.3.1 General",
    "6.3 Fonts/6.3.3.2 CIDFonts",
    "6.3 Fonts/6.3.5 Font subsets",
    "6.3 Fonts/6.3.6 Font metrics",
    "6.4 Transparency",
    "6.5 Annotations/6.5.3 Annotation dictionaries",
    "6.6 Actions/6.6.1 General",
    "6.6 Actions/6.6.2 Trigger events",
    "6.9 Interactive Forms",
    "6.7 Metadata/6.7.2 Properties",
    "6.7 Metadata/6.7.3 Document information dictionary",
    "6.7 Metadata/6.7.8 Extension schemas",
    "6.7 Metadata/6.7.9 Validation",
    "6.7 Metadata/6.7.11 Version and conformance level identification",
};

} // namespace nf_archivon_test
