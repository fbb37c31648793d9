// The object store the document model reads its objects through. Objects
// are opened inside transactions that belong to threads: a thread has at
// most one active transaction, and every open object is closed on the same
// thread before its transaction ends.
//
// The document-model engine (engines/norvacore) fills the store: the
// transaction's open operation asks the store's object source for the
// record of an ID. The framework reads the records in place (type code at
// offset 12, read-assertion field at 24, parent reference at 32) and casts
// them to the engine classes of the object's type.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>

class CNDBObject {
public:
    virtual ~CNDBObject();

    // Ends the use of an opened object; the record stays valid until its
    // pointer is released. Closing twice is harmless.
    void CloseObject();
    bool IsClosed() const { return m_closed != 0; }

    uint32_t m_reserved8 = 0;
    uint32_t m_typeCode = 0;     // offset 12: the engine's type code of the object
    uint64_t m_id = 0;           // offset 16: the object's ID (its engine handle)
    uint64_t m_readAssertion = 0; // offset 24: not 0 when reads must be asserted first
    uint64_t m_parent = 0;       // offset 32: the parent object's ID, 0 for none

protected:
    CNDBObject() = default;
    CNDBObject(uint32_t typeCode, uint64_t id, uint64_t parent);

private:
    uint32_t m_closed = 0;
    friend class CNDBObjectPtr;
    uint32_t m_references = 0;
};

// A counted pointer to an opened store object; empty when nothing was
// opened. Copies take a reference (addRef); dispose releases one and frees
// the record with the last.
class CNDBObjectPtr {
public:
    CNDBObjectPtr() = default;
    explicit CNDBObjectPtr(CNDBObject* object); // takes the first reference
    CNDBObjectPtr(const CNDBObjectPtr& other);
    CNDBObjectPtr& operator=(const CNDBObjectPtr& other);
    ~CNDBObjectPtr();

    void addRef();
    void dispose();

    CNDBObject* get() const { return m_object; }
    CNDBObject* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    CNDBObject* m_object = nullptr;
};

class CNDBTransaction {
public:
    virtual ~CNDBTransaction();
    // Opens the object with this ID; an empty pointer when the store holds
    // no such object. (write, exclusive) as the caller asks.
    virtual CNDBObjectPtr OpenObject(uint64_t id, bool forWrite, bool exclusive) = 0;
    // Ends the transaction on the thread that started it; the calling
    // thread has no active transaction afterwards.
    virtual void EndTransaction() = 0;
    virtual uint32_t ThreadId() const = 0;
};

// Raised by NDBGetTransaction for a thread that has no transaction.
class CNDBNoTransactionException : public std::exception {
public:
    const char* what() const noexcept override { return "no active transaction for the thread"; }
};

// Raised by the assertions when the calling thread may not read or write.
class CNDBAccessException : public std::exception {
public:
    const char* what() const noexcept override { return "object store access not allowed"; }
};

bool NDBHasActiveTransaction();
// The calling thread's active transaction, null when it has none.
CNDBTransaction* NDBGetActiveTransaction();
// The transaction of a thread (ids from npal_GetCurrentThreadId); raises
// CNDBNoTransactionException when it has none.
CNDBTransaction* NDBGetTransaction(uint32_t threadId);
// Raise CNDBAccessException unless the calling thread's active transaction
// may read (write) the object.
void NDBAssertReadAllowed(const CNDBObject* object);
void NDBAssertWriteAllowed(const CNDBObject* object);

// Where the store takes the records of IDs from: the document-model engine
// registers one source; records are made on open.
class CNDBObjectSource {
public:
    virtual ~CNDBObjectSource() = default;
    virtual CNDBObject* MakeRecord(uint64_t id, bool forWrite) = 0; // null: no such object
};
void NDBSetObjectSource(CNDBObjectSource* source);

namespace norva::storecore::transactions {
class ForwardOnlyTransaction {
public:
    // Starts a transaction that becomes the calling thread's active one; a
    // transaction the thread had before becomes active again when this one
    // ends. The store owns the transaction: the pointer is good until
    // EndTransaction.
    static CNDBTransaction* StartTransaction();
};
} // namespace norva::storecore::transactions

// The record's fields sit at the offsets named above behind the vtable
// pointer; a unit test reads them in place to hold the layout.
