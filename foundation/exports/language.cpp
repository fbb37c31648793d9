// Exports of NorvaFramework::Language::Language.
#include "foundation/exports/foundation_exports.h"

#include "foundation/language.h"
#include "runtime/boundary.h"
#include "runtime/frame.h"

using NorvaFramework::FloatsArray;
using NorvaFramework::StringsArray;
using NorvaFramework::Language::Language;

// The name entry is for the class Language inside the namespace of the same name, hence the
// doubled word here and in the exported names.
NF_TYPE_NAME(NorvaFramework::Language::Language);

NF_EXPORT void* new_NorvaFramework_Language_Language()
{
    return nf::create<Language>();
}

NF_EXPORT char16_t* NorvaFramework_Language_Language_Detect__SWIG_0(void* self, const char16_t* text, uint32_t option)
{
    // Detect can be passed as a member pointer because this form supplies every argument; the
    // option arrives as a number and is handed on as the last one.
    return nf::call<Language>(self, &Language::Detect, text, option);
}

NF_EXPORT char16_t* NorvaFramework_Language_Language_Detect__SWIG_1(void* self, const char16_t* text)
{
    // The short form fixes the option to false, so it gives what __SWIG_0 gives for option 0.
    return nf::call<Language>(
        self, [](Language& l, const std::wstring& t) { return l.Detect(t, false); }, text);
}

NF_EXPORT void NorvaFramework_Language_Language_DetectLanguages(void* self, const char16_t* text, uint32_t option,
                                                                void* languages, void* scores)
{
    // A void* says nothing about its class, so nf::named pairs each array handle with a full class
    // name. The names must stay with their handles: strings for the languages, floats for the
    // scores.
    nf::call<Language>(self, &Language::DetectLanguages, text, option,
                       nf::named(languages, "NorvaFramework::StringsArray"),
                       nf::named(scores, "NorvaFramework::FloatsArray"));
}

NF_EXPORT uint32_t NorvaFramework_Language_Language_IsWord(void* self, const char16_t* word, const char16_t* language)
{
    return nf::call<Language>(self, &Language::IsWord, word, language);
}

NF_EXPORT uint32_t NorvaFramework_Language_Language_IsSoftHyphen(void* self, const char16_t* first,
                                                                 const char16_t* second, const char16_t* language)
{
    // The three texts are passed on in the order received, with the language last, as in IsWord
    // and HarvestWords.
    return nf::call<Language>(self, &Language::IsSoftHyphen, first, second, language);
}

NF_EXPORT uint32_t NorvaFramework_Language_Language_HarvestWords(void* self, const char16_t* text,
                                                                 const char16_t* language)
{
    return nf::call<Language>(self, &Language::HarvestWords, text, language);
}

// These macros add the delete, identity and memory size functions that the header lists after
// HarvestWords.
NF_EXPORT_DELETE(NorvaFramework_Language_Language, Language)
NF_EXPORT_IDENTITY(NorvaFramework_Language_Language, Language)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Language_Language, Language)
