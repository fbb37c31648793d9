#include "foundation/engine_failure.h"

#include "engines/npal/npal.h"
#include "foundation/tracer.h"

namespace NorvaFramework {

const std::string& StatusName(EngineStatus status)
{
    struct Entry {
        EngineStatus code;
        std::string name;
    };
    static const Entry names[] = {{0, "Success"},        {3, "Fail"},
                                  {4, "UnavailableAction"}, {5, "BadData"},
                                  {6, "IOError"},        {7, "IOFileLocked"},
                                  {9, "NotEnoughMemory"}, {10, "FileHasCopyProtection"},
                                  {30, "AlreadyLoaded"},  {31, "WrongPassword"},
                                  {32, "NoUserNoOwner"},  {33, "NoUserOwner"},
                                  {35, "UserOwner"}};
    static const std::string unknown = "unknown";
    for (const Entry& e : names) {
        if (e.code == status) {
            return e.name;
        }
    }
    return unknown;
}

std::wstring StatusNameW(EngineStatus status)
{
    return norva::pal::ToUCS2(StatusName(status), norva::pal::kDefaultCodePage);
}

void TraceEngineFailureText(const std::wstring& text)
{
    TraceText(TraceLevel::Information, text);
}

} // namespace NorvaFramework
