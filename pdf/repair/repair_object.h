// The repair's own small model of PDF objects, parsed from the raw bytes of a
// damaged file and written back into the repaired one. It never touches the
// PDF engine.
#pragma once

#include "foundation/memory_size.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace NorvaFramework::Pdf::Repair {

class RepairObject;
using RepairObjectPtr = std::shared_ptr<RepairObject>;

class RepairObject : public MemorySized {
public:
    // The object's PDF text.
    virtual std::string ToString() const { return std::string(); }
    // Appends the object's text to `out`. `afterDelimiter` says whether the
    // last byte written was a delimiter (so a number needs no blank before it).
    virtual void Write(std::string& out, bool& afterDelimiter) const;
    uint32_t CalcMemorySize() override { return sizeof(RepairObject); }
};

class RepairNull : public RepairObject {
public:
    std::string ToString() const override { return "null"; }
    uint32_t CalcMemorySize() override { return sizeof(RepairNull); }
};

class RepairBoolean : public RepairObject {
public:
    explicit RepairBoolean(bool value) : m_value(value) {}
    bool GetValue() const { return m_value; }
    std::string ToString() const override { return m_value ? "true" : "false"; }
    uint32_t CalcMemorySize() override { return sizeof(RepairBoolean); }

private:
    bool m_value;
};

class RepairNumber : public RepairObject {
public:
    explicit RepairNumber(int32_t value) : m_isInteger(true), m_value(value) {}
    explicit RepairNumber(double value) : m_isInteger(false), m_value(value) {}

    bool IsInteger() const { return m_isInteger; }
    double GetValue() const { return m_value; }
    // Raises invalid_operation for a real number.
    int32_t GetInteger() const;

    std::string ToString() const override;
    uint32_t CalcMemorySize() override { return sizeof(RepairNumber); }

private:
    bool m_isInteger;
    double m_value;
};

class RepairName : public RepairObject {
public:
    // The decoded name, without its '/'.
    explicit RepairName(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }

    std::string ToString() const override;
    void Write(std::string& out, bool& afterDelimiter) const override;
    uint32_t CalcMemorySize() override { return sizeof(RepairName) + static_cast<uint32_t>(m_name.capacity()); }

private:
    std::string m_name;
};

// A string keeps both its decoded code units and the exact bytes it stands
// for; it is written back from the bytes, so /ID values, encrypted strings
// and CID strings come out unchanged.
class RepairString : public RepairObject {
public:
    const std::u16string& GetUnits() const { return m_units; }
    const std::string& GetBytes() const { return m_bytes; }

    // A literal when every byte is printable text, else hexadecimal.
    std::string ToString() const override;
    void Write(std::string& out, bool& afterDelimiter) const override;
    uint32_t CalcMemorySize() override
    {
        return sizeof(RepairString) + static_cast<uint32_t>(m_units.capacity() * 2 + m_bytes.capacity());
    }

protected:
    RepairString(std::u16string units, std::string bytes) : m_units(std::move(units)), m_bytes(std::move(bytes)) {}

private:
    std::u16string m_units;
    std::string m_bytes;
};

// Units are byte values 0 to 255.
class RepairHexString : public RepairString {
public:
    explicit RepairHexString(const std::string& bytes);
};

// Units are Unicode code units.
class RepairTextString : public RepairString {
public:
    RepairTextString(std::u16string units, std::string bytes) : RepairString(std::move(units), std::move(bytes)) {}
};

class RepairArray : public RepairObject {
public:
    std::vector<RepairObjectPtr>& Items() { return m_items; }
    const std::vector<RepairObjectPtr>& Items() const { return m_items; }

    std::string ToString() const override;
    void Write(std::string& out, bool& afterDelimiter) const override;
    uint32_t CalcMemorySize() override;

private:
    std::vector<RepairObjectPtr> m_items;
};

// Entries in key order (keys compared byte by byte). Dictionaries are small,
// so a sorted vector beats a tree here.
class RepairDictionary : public RepairObject {
public:
    using Entry = std::pair<std::string, RepairObjectPtr>;

    RepairObjectPtr Get(std::string_view key) const;
    bool Has(std::string_view key) const;
    // Inserts or replaces.
    void Set(std::string key, RepairObjectPtr value);
    RepairObjectPtr GetResolved(std::string_view key) const;
    const std::vector<Entry>& Entries() const { return m_entries; }

    std::string ToString() const override;
    void Write(std::string& out, bool& afterDelimiter) const override;
    uint32_t CalcMemorySize() override;

private:
    std::vector<Entry> m_entries;
};

class RepairReference : public RepairObject {
public:
    RepairReference(int32_t number, int32_t generation) : m_number(number), m_generation(generation) {}

    int32_t GetNumber() const { return m_number; }
    int32_t GetGeneration() const { return m_generation; }
    const RepairObjectPtr& GetTarget() const { return m_target; }
    void SetTarget(RepairObjectPtr target)
    {
        if (target != m_target) {
            m_target = std::move(target);
        }
    }

    std::string ToString() const override { return m_target ? "R" : "null"; }
    void Write(std::string& out, bool& afterDelimiter) const override;
    // The target is not counted: it is an object of its own.
    uint32_t CalcMemorySize() override { return sizeof(RepairReference); }

private:
    int32_t m_number;
    int32_t m_generation;
    RepairObjectPtr m_target;
};

using RepairReferencePtr = std::shared_ptr<RepairReference>;

// One key per (number, generation) pair.
inline uint64_t ReferenceKey(int32_t number, int32_t generation)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32 | static_cast<uint32_t>(generation);
}

// The interned references of one repair run: every occurrence of one
// (number, generation) pair shares one RepairReference, so binding it binds
// them all. Each run has its own list, so repairs on several threads share
// nothing. Bound references and their targets can form ownership cycles
// (a page and its parent); Clear unbinds every reference first.
class RepairReferenceList {
public:
    RepairReferenceList() = default;
    ~RepairReferenceList() { Clear(); }
    RepairReferenceList(const RepairReferenceList&) = delete;
    RepairReferenceList& operator=(const RepairReferenceList&) = delete;

    RepairReferencePtr Intern(int32_t number, int32_t generation);
    void Clear();
    std::size_t Size() const { return m_references.size(); }

    template <class F>
    void ForEach(F&& f) const
    {
        for (const auto& entry : m_references) {
            f(*entry.second);
        }
    }

private:
    std::unordered_map<uint64_t, RepairReferencePtr> m_references;
};

// Follows references to the object they stand for. An unbound reference, a
// cycle or a chain longer than kMaxReferenceChain gives an empty pointer.
inline constexpr int kMaxReferenceChain = 64;
RepairObjectPtr Resolve(RepairObjectPtr object);

template <class T>
std::shared_ptr<T> DynamicCast(RepairObjectPtr object)
{
    return std::dynamic_pointer_cast<T>(std::move(object));
}

// Appends the value in decimal, padded with leading zeros to `width` digits.
void AppendDecimal(std::string& out, int64_t value, int width = 0);

// Number text: integers with a sign ("+12", "-3"), reals with at most five
// decimals and neither leading nor trailing zeros (".5", "-.25", "+3").
std::string FormatRepairNumber(bool isInteger, double value);

} // namespace NorvaFramework::Pdf::Repair
