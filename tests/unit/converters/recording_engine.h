// A conversion engine for the converters' tests: it records every call the
// converters make, option writes with their values, in order, forwards the
// handle's life to the real engine, and answers the per-file conversions
// with the statuses a test scripts (writing a small target for a success).
#pragma once

#include "converters/conversion_engine.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace unit {

struct EngineCall {
    std::string function; // "SetOptionBool", "ConvertEx", ...
    std::wstring key;     // the option key, or the source of a conversion
    std::wstring value;   // the value as text ("true", "7", the string), or the target
};

class RecordingEngine {
public:
    RecordingEngine();
    ~RecordingEngine();
    RecordingEngine(const RecordingEngine&) = delete;
    RecordingEngine& operator=(const RecordingEngine&) = delete;

    // Option writes as "key=value", in order, since the last Clear.
    std::vector<std::wstring> OptionWrites() const;
    // The same with "converter.options." left out of the keys that have it.
    std::vector<std::wstring> ShortOptionWrites() const;
    // The functions called, in order, since the last Clear.
    std::vector<std::string> Functions() const;
    std::vector<EngineCall> CallsOf(const std::string& function) const;
    void Clear() { calls.clear(); }

    std::vector<EngineCall> calls;
    // A write of this key (any option function) fails with failStatus.
    std::wstring failKey;
    EngineStatus failStatus = EngineStatusCode::Fail;
    // Per-file statuses of the next conversions, first to last; 0 once
    // they run out.
    std::deque<int32_t> fileStatuses;
    // The conversion call's own status, for the conversion numbered
    // failingConversion (1 the first since construction; 0 every one).
    EngineStatus convertCallStatus = EngineStatusCode::Success;
    int failingConversion = 0;
    int conversions = 0;
    EngineStatus attachStatus = EngineStatusCode::Success;
    // Progress events sent during each conversion (pages), and what the
    // callbacks answered.
    int progressEvents = 0;
    std::vector<int32_t> progressAnswers;
    std::vector<std::wstring> warnings;

private:
    NorvaFramework::Converters::ConversionEngineTable m_table;
    std::unique_ptr<NorvaFramework::Converters::ConversionEngineReplacement> m_replacement;
};

} // namespace unit
