// Placeholder until this writer lands.
#include "engines/reflowcore/cfb_writer.h"

namespace reflowcore {

void CompoundFileWriter::AddStream(const std::wstring& name, std::string data)
{
    // Appends without looking for an equal name, so a name added twice gives two entries, in the
    // order of the calls.
    streams_.emplace_back(name, std::move(data));
}

std::string CompoundFileWriter::Bytes() const
{
    return {};
}

EngineStatus CompoundFileWriter::WriteTo(const std::wstring&) const
{
    return EngineStatusCode::UnavailableAction;
}

} // namespace reflowcore
