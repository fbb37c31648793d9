// Placeholder until the store is built: objects and pointers only.
#include "engines/storecore/storecore.h"

CNDBObject::CNDBObject(uint32_t typeCode, uint64_t id, uint64_t parent)
    : m_typeCode(typeCode), m_id(id), m_parent(parent)
{
}

CNDBObject::~CNDBObject() = default;

void CNDBObject::CloseObject() { m_closed = 1; }

CNDBTransaction::~CNDBTransaction() = default;
