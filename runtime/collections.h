// The collections that cross the boundary as plain pointers: the list
// operations shared by every vector collection (value and handle elements
// alike), the map operations with their key iterator, and the export rows
// that put a collection's whole export family on one line:
//
//     NF_EXPORT_LIST(NorvaFramework_PagesArray, NorvaFramework::PagesArray, "std::vector< int >")
//     NF_EXPORT_MAP(NorvaFramework_Pdf_Reports_PdfAResultsCollection,
//                   NorvaFramework::Pdf::Reports::PdfAResultsCollection,
//                   "std::map< std::wstring,std::shared_ptr< NorvaFramework::Pdf::Reports::PdfAResult >,"
//                   "std::less< std::wstring > >")
//
// The text of a row is the collection's type as its exports declare it; the
// argument-null reports of the copy constructor and of the range arguments
// name it.
//
// How an element crosses follows from its type through the call frame: a
// number as itself, a wide string as UTF-16 text (null reads as empty), a
// value class (NF_PLAIN_CLASS) as a plain pointer that must not be null, and
// a shared pointer as a box (null is an empty element). Element results are
// copies: a new buffer, a new heap object, a new box.
#pragma once

#include "runtime/boundary.h"
#include "runtime/collection_types.h"
#include "runtime/frame.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace nf {

// Element equality of the searches (Contains, IndexOf, LastIndexOf, Remove).
// Numbers compare by value (floats by IEEE: a NaN equals nothing), strings
// by code units and shared pointers by the object they hold. A value class
// says what equality means for it by specialising this template.
template <class T>
struct ListEquality {
    // Both arguments are compared as they stand, so 0.0f matches -0.0f while a stored NaN is never
    // found or removed by value. Two shared pointers to separate objects with the same contents
    // are unequal, and two empty ones are equal. A specialisation for a value class must be
    // declared before the searches are instantiated for it.
    static bool Equal(const T& a, const T& b) { return a == b; }
};

// How an element is taken by the operations: numbers by value, the rest by
// reference to const (the frame then copies strings, unboxes handles and
// tests value-class pointers).
template <class T>
using element_param_t = std::conditional_t<std::is_arithmetic_v<T>, T, const T&>;

// The type an element argument has at the boundary.
template <class T>
using element_boundary_t =
    std::conditional_t<std::is_arithmetic_v<T>, T,
                       std::conditional_t<std::is_same_v<T, std::wstring>, const char16_t*, void*>>;

// The functions are static so that the export rows can hand their addresses to the call frame,
// which turns the boundary arguments into the parameter types declared here. A changed signature
// therefore changes how an argument is converted. Arguments are checked before the vector is
// touched, and a bad one is reported by an exception whose text is the argument's name or the rule
// it broke.
template <class Vec>
struct ListOperations {
    using T = typename Vec::value_type;
    using Value = element_param_t<T>;

    // The empty vector is returned by value and leaves the export as a void pointer made by the
    // call frame, so no allocation of the object itself appears here.
    static Vec New() { return Vec(); }

    // Capacity is storage only and the result has no elements. After WithCapacity(10), Size gives
    // 0, Capacity gives at least 10, and GetItem at index 0 still throws.
    static Vec WithCapacity(int32_t capacity)
    {
        // The sign has to be tested before the cast to std::size_t: -1 would become the largest
        // unsigned value, and reserve would fail with a length error that does not name the
        // argument.
        if (capacity < 0) {
            throw std::out_of_range("capacity");
        }
        Vec v;
        v.reserve(static_cast<std::size_t>(capacity));
        // Returning the local by name moves or elides it, which keeps the reserved storage. A copy
        // of a vector is free to drop spare capacity.
        return v;
    }

    // Repeat(7, 3) gives {7, 7, 7} and a count of 0 gives an empty vector. For shared pointers the
    // elements all refer to the one object passed in; the object is not cloned.
    static Vec Repeat(Value value, int32_t count)
    {
        if (count < 0) {
            throw std::out_of_range("count");
        }
        // The parentheses matter. With braces a vector of numbers would prefer its
        // initializer-list constructor and treat the count as an element.
        return Vec(static_cast<std::size_t>(count), value);
    }

    // The elements are destroyed but the capacity stays, so refilling to the same size needs no
    // new allocation. An object held by shared pointer lives on if another pointer to it exists.
    static void Clear(Vec& v) { v.clear(); }
    // When size equals capacity the vector reallocates and its elements move, so no iterator or
    // reference into it may be kept across this call.
    static void Add(Vec& v, Value value) { v.push_back(value); }
    // The count is narrowed to 32 bits. It is exact up to 4294967295 elements, while the int32_t
    // positions taken by the other operations end at 2147483647.
    static uint32_t Size(Vec& v) { return static_cast<uint32_t>(v.size()); }
    static uint32_t Capacity(Vec& v) { return static_cast<uint32_t>(v.capacity()); }

    // The argument is the total wanted, not an addition to the present size. With 5 elements and a
    // capacity of 8, Reserve(8) does nothing and Reserve(9) reallocates to at least 9; the 5
    // elements stay as they are.
    static void Reserve(Vec& v, uint32_t n)
    {
        // An unsigned argument needs no sign test, unlike the capacity of WithCapacity. A request
        // at or below the present capacity is ignored, so this call never shrinks the storage.
        if (n > v.capacity()) {
            v.reserve(n);
        }
    }

    // The subscript operator does no checking of its own; Position throws before it is reached.
    // The result is returned by value, so for a shared pointer the caller gets another owner of
    // the same object, not a copy of that object.
    static T GetItem(Vec& v, int32_t index) { return v[Position(v, index)]; }
    // This only replaces. An index equal to the size throws and does not append, so growth has to
    // go through Add or Insert. For shared pointers the slot is pointed at another object and the
    // old object's contents are not altered.
    static void SetItem(Vec& v, int32_t index, Value value) { v[Position(v, index)] = value; }
    // The elements behind the gap move down one place and keep their order: removing index 1 from
    // {4, 5, 6} leaves {4, 6}. On an empty vector every index throws.
    static void RemoveAt(Vec& v, int32_t index) { v.erase(v.begin() + Position(v, index)); }

    // Appending is an insertion at the end, which lets it share the handling of a vector added to
    // itself: {1, 2} becomes {1, 2, 1, 2}.
    static void AddRange(Vec& v, const Vec& values) { InsertCopies(v, v.size(), values); }

    // InsertPosition allows one place more than Position, so an index equal to the size appends.
    // On {4, 6}, inserting 5 at 1 gives {4, 5, 6}, at 2 gives {4, 6, 5}, and at 3 throws.
    static void Insert(Vec& v, int32_t index, Value value) { v.insert(v.begin() + InsertPosition(v, index), value); }
    // The new elements go in front of the one now at the index: {8, 9} at index 1 of {1, 2, 3}
    // gives {1, 8, 9, 2, 3}. The index is checked even when there is nothing to insert.
    static void InsertRange(Vec& v, int32_t index, const Vec& values)
    {
        InsertCopies(v, InsertPosition(v, index), values);
    }

    // The result is an independent vector: GetRange(1, 2) of {10, 20, 30, 40} is {20, 30}, and
    // adding to either one later leaves the other alone. For shared pointers the two still refer
    // to the same objects. A count of 0 gives an empty vector, even at an index equal to the size.
    static Vec GetRange(Vec& v, int32_t index, int32_t count)
    {
        // Range has to run before the iterators are formed, because moving an iterator past the
        // end is undefined even if it is never read. Once it has passed, first + count is at most
        // the end.
        const auto first = v.begin() + Range(v, index, count);
        return Vec(first, first + count);
    }

    // The extent is tested as a whole before anything is erased, so a range that does not fit
    // removes nothing: with 4 elements, index 2 and count 3 throw and all 4 remain.
    static void RemoveRange(Vec& v, int32_t index, int32_t count)
    {
        const auto first = v.begin() + Range(v, index, count);
        // The end is exclusive, so a count of 0 makes both iterators equal and the erase changes
        // nothing.
        v.erase(first, first + count);
    }

    // The elements are swapped in place, so size and capacity do not change and an empty or
    // single-element vector is left as it was.
    static void Reverse(Vec& v) { std::reverse(v.begin(), v.end()); }
    // Only the elements inside the range change places: index 1 and count 3 on {1, 2, 3, 4, 5}
    // give {1, 4, 3, 2, 5}. Counts of 0 and 1 are valid and have no effect.
    static void ReverseRange(Vec& v, int32_t index, int32_t count)
    {
        const auto first = v.begin() + Range(v, index, count);
        std::reverse(first, first + count);
    }

    // The values overwrite existing elements and the vector never grows: {8, 9} at index 1 of {1,
    // 2, 3, 4} gives {1, 8, 9, 4}, while at index 3 they would need a fifth place and the call
    // throws.
    static void SetRange(Vec& v, int32_t index, const Vec& values)
    {
        // The sign needs its own test, since with 4 elements an index of -1 and 2 values add up to
        // 1 and would pass the extent test. The sum is formed in 64 bits so that a large index
        // cannot overflow. A source that is too long is also reported as a bad index, where Range
        // would report an invalid range.
        if (index < 0 ||
            static_cast<int64_t>(index) + static_cast<int64_t>(values.size()) > static_cast<int64_t>(v.size())) {
            throw std::out_of_range("index");
        }
        // The collection given as its own source passes the check only at
        // index 0, where there is nothing to change.
        if (&values != &v) {
            // Two different vectors never share storage, so source and target cannot overlap here.
            // The check above guarantees that the target has room, which std::copy does not test.
            std::copy(values.begin(), values.end(), v.begin() + index);
        }
    }

    // The search stops at the first match, and its position is tested against 0 because 0 is a
    // valid hit. An empty vector contains nothing.
    static bool Contains(Vec& v, Value value) { return IndexOf(v, value) >= 0; }

    // A linear scan from the front that returns the lowest matching position: in {5, 7, 5} the
    // value 5 is found at 0. No match, or an empty vector, gives -1 and does not throw.
    static int32_t IndexOf(Vec& v, Value value)
    {
        for (std::size_t i = 0; i < v.size(); ++i) {
            // The stored element is the first argument and the value sought the second. A
            // specialised equality that is not symmetric would depend on this order.
            if (ListEquality<T>::Equal(v[i], value)) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    // The same scan from the back, returning the highest matching position: in {5, 7, 5} the value
    // 5 is found at 2. For a value that occurs once the result equals that of IndexOf.
    static int32_t LastIndexOf(Vec& v, Value value)
    {
        // The counter is unsigned, so a test for i >= 0 would never end the loop. Here it is
        // compared first and lowered afterwards: from a size of 3 the body sees 2, 1 and 0, and
        // with a size of 0 it does not run at all.
        for (std::size_t i = v.size(); i-- > 0;) {
            if (ListEquality<T>::Equal(v[i], value)) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    // Only the first match goes: removing 5 from {5, 7, 5} leaves {7, 5} and returns true. A value
    // that is not there is an ordinary false, not an error.
    static bool Remove(Vec& v, Value value)
    {
        // The position must stay signed, because -1 is what tells a missing value from a match at
        // 0.
        const int32_t index = IndexOf(v, value);
        if (index < 0) {
            return false;
        }
        v.erase(v.begin() + index);
        return true;
    }

private:
    // A single position: 0 <= index < size.
    static std::size_t Position(const Vec& v, int32_t index)
    {
        // Negative values are rejected first, so the cast sees only numbers it keeps unchanged.
        // With 3 elements 0 to 2 pass, while -1 and 3 throw; with none, every index throws.
        if (index < 0 || static_cast<std::size_t>(index) >= v.size()) {
            throw std::out_of_range("index");
        }
        return static_cast<std::size_t>(index);
    }

    // An insert position: 0 <= index <= size.
    static std::size_t InsertPosition(const Vec& v, int32_t index)
    {
        // The comparison is greater-than, not greater-or-equal as in Position, because the place
        // after the last element is a valid target. For an empty vector 0 is therefore the one
        // accepted index.
        if (index < 0 || static_cast<std::size_t>(index) > v.size()) {
            throw std::out_of_range("index");
        }
        return static_cast<std::size_t>(index);
    }

    // A range, tested in this order: index, count, then the extent, whose
    // end is formed in 64 bits so that it cannot wrap.
    static std::size_t Range(const Vec& v, int32_t index, int32_t count)
    {
        // The first failed test decides the report: index -1 with count -1 is reported as a bad
        // index.
        if (index < 0) {
            throw std::out_of_range("index");
        }
        if (count < 0) {
            throw std::out_of_range("count");
        }
        // With 4 elements, index 4 and count 0 pass as an empty range, while index 3 and count 2
        // reach 5 and fail. Index 2147483647 and count 1 give 2147483648 here, which a 32-bit sum
        // could not hold. The exception type differs because each argument may be valid alone and
        // only the pair is not.
        if (static_cast<int64_t>(index) + static_cast<int64_t>(count) > static_cast<int64_t>(v.size())) {
            throw std::invalid_argument("invalid range");
        }
        return static_cast<std::size_t>(index);
    }

    // Inserting a collection into itself inserts its elements as they stood
    // before the call; the standard insert does not allow the source to be
    // the target.
    static void InsertCopies(Vec& v, std::size_t at, const Vec& values)
    {
        // The test is on addresses, not contents: two separate vectors with equal elements take
        // the direct path, and only true self-insertion pays for a temporary copy.
        if (&values == &v) {
            // The copy must be complete before the insertion starts, since growing the vector can
            // free the storage its own iterators point to.
            const Vec copy(values);
            v.insert(v.begin() + at, copy.begin(), copy.end());
        } else {
            // The whole range goes to a single insert, so the vector can grow once for all new
            // elements and shift its tail once. An empty source changes nothing.
            v.insert(v.begin() + at, values.begin(), values.end());
        }
    }
};

// The name is inherited from the same map with the default comparator, so the UTF-16 ordering does
// not appear in reported type texts. This agrees with the std::less form that the export rows
// spell out.
template <class V>
struct TypeName<NorvaFramework::StringKeyedMap<V>> : TypeName<std::map<std::wstring, std::shared_ptr<V>>> {
};

// A position in a map for the key enumeration. It keeps the UTF-16 form of
// the key it last handed out: the map's keys are wide strings of this
// platform, not UTF-16, so the text cannot point into the map itself.
template <class Map>
struct MapKeyIterator {
    // The enumeration starts on the first key in map order. For an empty map that is already the
    // end, so the very first request for a key throws.
    explicit MapKeyIterator(Map& m) : map(&m), position(m.begin()) {}
    // A plain pointer without ownership, kept to find the end of the map. The map must outlive the
    // iterator.
    Map* map;
    // This names the entry to be handed out next. Adding keys or removing other entries leaves a
    // std::map iterator valid, but removing this very entry or clearing the map does not, and the
    // enumeration must not be continued after that.
    typename Map::iterator position;
    std::u16string key;
};

// Marks the iterator of any map type as a value class for the call frame, so it crosses as a plain
// pointer and no separate row is needed for each map.
template <class Map>
struct PlainClass<MapKeyIterator<Map>> : std::true_type {
};
// Gives the iterator a readable type name for reports, again for all map types at once.
template <class Map>
struct TypeName<MapKeyIterator<Map>> {
    static constexpr bool known = true;
    // The text is built from the map's own name, so a string-keyed map's iterator also shows the
    // default-comparator form followed by the suffix.
    static std::string Get() { return TypeText<Map>() + "::iterator"; }
};

// As with the lists, these static functions are handed to the call frame by address. Keys arrive
// as wide strings already converted from UTF-16, and two keys are the same when the map's
// comparator orders neither before the other. Missing keys are treated differently by each
// operation: GetItem throws, SetItem and Add insert, and ContainsKey and Remove answer false.
template <class Map>
struct MapOperations {
    using Value = typename Map::mapped_type;
    using Iterator = MapKeyIterator<Map>;

    static Map New() { return Map(); }
    static uint32_t Size(Map& m) { return static_cast<uint32_t>(m.size()); }
    static bool Empty(Map& m) { return m.empty(); }
    // The map drops its pointers, but an object that is also held elsewhere stays alive. An
    // enumeration standing on one of the entries cannot be continued.
    static void Clear(Map& m) { m.clear(); }

    // The lookup uses find because operator[] would insert an empty element for a missing key and
    // so change the map on a read. A key stored with a null object is found and yields an empty
    // pointer, which keeps it distinct from a missing key.
    static Value GetItem(Map& m, const std::wstring& key)
    {
        const auto found = m.find(key);
        if (found == m.end()) {
            throw std::out_of_range("key not found");
        }
        return found->second;
    }

    // Inserts or replaces without complaint. If the key is new, operator[] first creates an empty
    // pointer, which is then assigned; if it exists, the stored pointer is overwritten and the
    // size stays the same.
    static void SetItem(Map& m, const std::wstring& key, const Value& value) { m[key] = value; }
    // Tests for the key alone, so a key whose stored object is null still counts as present.
    static bool ContainsKey(Map& m, const std::wstring& key) { return m.find(key) != m.end(); }

    static void Add(Map& m, const std::wstring& key, const Value& value)
    {
        // The emplace does not overwrite, and its second result says whether an entry was made. If
        // "a" already maps to x, adding "a" with y throws and x stays, whereas SetItem would have
        // put y in its place.
        if (!m.emplace(key, value).second) {
            throw std::out_of_range("key already exists");
        }
    }

    // Erasing by key returns the number of entries removed, which is 0 or 1 because keys are
    // unique. A missing key gives false and does not throw.
    static bool Remove(Map& m, const std::wstring& key) { return m.erase(key) != 0; }

    // The iterator is allocated here and belongs to the caller, who must give it back through the
    // destroy_iterator export. Several enumerations of one map can run side by side, as each has
    // its own position and key text.
    static Iterator* CreateIteratorBegin(Map& m) { return new Iterator(m); }

    // Past the last key there is nothing to hand out: the front end never
    // asks, and a report is safer than reading beyond the map.
    static const char16_t* GetNextKey(Iterator& it)
    {
        // The end is asked for on each call, so keys added behind the current position during the
        // enumeration are still reached. With 3 keys, three calls succeed and a fourth throws. The
        // test must precede the read below, since the end has no key.
        if (it.position == it.map->end()) {
            throw std::out_of_range("iterator");
        }
        // The text is stored in the iterator because a local string would be gone when the
        // function returns. Converting before advancing means that if the conversion throws, the
        // position still stands on the same key.
        it.key = ToUtf16(it.position->first);
        // Moving on before returning leaves the position on the next entry, so removing the key
        // just handed out does not invalidate the iterator.
        ++it.position;
        // The pointer refers to the iterator's own buffer. It is good only until the next key is
        // requested from this iterator or the iterator is destroyed, so a text needed for longer
        // must be copied.
        return it.key.c_str();
    }
};

} // namespace nf

// The 22 list operations every vector collection has.
#define NF_EXPORT_LIST_CORE(Prefix, Vec, CopyText, RangeText)                                                          \
    using Prefix##_Ops = ::nf::ListOperations<Vec>;                                                                    \
    using Prefix##_Element = ::nf::element_boundary_t<Vec::value_type>;                                                \
    using Prefix##_Result = ::nf::boundary_t<Vec::value_type>;                                                         \
    NF_EXPORT void* new_##Prefix##__SWIG_0()                                                                           \
    {                                                                                                                  \
        return ::nf::call_static(&Prefix##_Ops::New);                                                                  \
    }                                                                                                                  \
    NF_EXPORT void* new_##Prefix##__SWIG_1(void* other)                                                                \
    {                                                                                                                  \
        return ::nf::create<Vec, const Vec&>(::nf::named(other, CopyText));                                            \
    }                                                                                                                  \
    NF_EXPORT void* new_##Prefix##__SWIG_2(int32_t capacity)                                                           \
    {                                                                                                                  \
        return ::nf::call_static(&Prefix##_Ops::WithCapacity, capacity);                                               \
    }                                                                                                                  \
    NF_EXPORT_DELETE(Prefix, Vec)                                                                                      \
    NF_EXPORT void Prefix##_Clear(void* self)                                                                          \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::Clear);                                                                   \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_Add(void* self, Prefix##_Element value)                                                    \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::Add, value);                                                              \
    }                                                                                                                  \
    NF_EXPORT uint32_t Prefix##_size(void* self)                                                                       \
    {                                                                                                                  \
        return ::nf::call<Vec>(self, &Prefix##_Ops::Size);                                                             \
    }                                                                                                                  \
    NF_EXPORT uint32_t Prefix##_capacity(void* self)                                                                   \
    {                                                                                                                  \
        return ::nf::call<Vec>(self, &Prefix##_Ops::Capacity);                                                         \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_reserve(void* self, uint32_t n)                                                            \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::Reserve, n);                                                              \
    }                                                                                                                  \
    NF_EXPORT Prefix##_Result Prefix##_getitemcopy(void* self, int32_t index)                                          \
    {                                                                                                                  \
        return ::nf::call<Vec>(self, &Prefix##_Ops::GetItem, index);                                                   \
    }                                                                                                                  \
    NF_EXPORT Prefix##_Result Prefix##_getitem(void* self, int32_t index)                                              \
    {                                                                                                                  \
        return ::nf::call<Vec>(self, &Prefix##_Ops::GetItem, index);                                                   \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_setitem(void* self, int32_t index, Prefix##_Element value)                                 \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::SetItem, index, value);                                                   \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_AddRange(void* self, void* values)                                                         \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::AddRange, ::nf::named(values, RangeText));                                \
    }                                                                                                                  \
    NF_EXPORT void* Prefix##_GetRange(void* self, int32_t index, int32_t count)                                        \
    {                                                                                                                  \
        return ::nf::call<Vec>(self, &Prefix##_Ops::GetRange, index, count);                                           \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_Insert(void* self, int32_t index, Prefix##_Element value)                                  \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::Insert, index, value);                                                    \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_InsertRange(void* self, int32_t index, void* values)                                       \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::InsertRange, index, ::nf::named(values, RangeText));                      \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_RemoveAt(void* self, int32_t index)                                                        \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::RemoveAt, index);                                                         \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_RemoveRange(void* self, int32_t index, int32_t count)                                      \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::RemoveRange, index, count);                                               \
    }                                                                                                                  \
    NF_EXPORT void* Prefix##_Repeat(Prefix##_Element value, int32_t count)                                             \
    {                                                                                                                  \
        return ::nf::call_static(&Prefix##_Ops::Repeat, value, count);                                                 \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_Reverse__SWIG_0(void* self)                                                                \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::Reverse);                                                                 \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_Reverse__SWIG_1(void* self, int32_t index, int32_t count)                                  \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::ReverseRange, index, count);                                              \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_SetRange(void* self, int32_t index, void* values)                                          \
    {                                                                                                                  \
        ::nf::call<Vec>(self, &Prefix##_Ops::SetRange, index, ::nf::named(values, RangeText));                         \
    }

// The four searches, which one handle collection does without.
#define NF_EXPORT_LIST_SEARCH(Prefix, Vec)                                                                             \
    NF_EXPORT uint32_t Prefix##_Contains(void* self, Prefix##_Element value)                                           \
    {                                                                                                                  \
        return ::nf::call<Vec>(self, &Prefix##_Ops::Contains, value);                                                  \
    }                                                                                                                  \
    NF_EXPORT int32_t Prefix##_IndexOf(void* self, Prefix##_Element value)                                             \
    {                                                                                                                  \
        return ::nf::call<Vec>(self, &Prefix##_Ops::IndexOf, value);                                                   \
    }                                                                                                                  \
    NF_EXPORT int32_t Prefix##_LastIndexOf(void* self, Prefix##_Element value)                                         \
    {                                                                                                                  \
        return ::nf::call<Vec>(self, &Prefix##_Ops::LastIndexOf, value);                                               \
    }                                                                                                                  \
    NF_EXPORT uint32_t Prefix##_Remove(void* self, Prefix##_Element value)                                             \
    {                                                                                                                  \
        return ::nf::call<Vec>(self, &Prefix##_Ops::Remove, value);                                                    \
    }

// A collection with all 26 list operations.
#define NF_EXPORT_LIST(Prefix, Vec, TypeText)                                                                          \
    NF_EXPORT_LIST_CORE(Prefix, Vec, TypeText, TypeText)                                                               \
    NF_EXPORT_LIST_SEARCH(Prefix, Vec)

// A string-keyed map with its 14 operations.
#define NF_EXPORT_MAP(Prefix, Map, TypeText)                                                                           \
    using Prefix##_Ops = ::nf::MapOperations<Map>;                                                                     \
    NF_EXPORT void* new_##Prefix##__SWIG_0()                                                                           \
    {                                                                                                                  \
        return ::nf::call_static(&Prefix##_Ops::New);                                                                  \
    }                                                                                                                  \
    NF_EXPORT void* new_##Prefix##__SWIG_1(void* other)                                                                \
    {                                                                                                                  \
        return ::nf::create<Map, const Map&>(::nf::named(other, TypeText));                                            \
    }                                                                                                                  \
    NF_EXPORT_DELETE(Prefix, Map)                                                                                      \
    NF_EXPORT uint32_t Prefix##_size(void* self)                                                                       \
    {                                                                                                                  \
        return ::nf::call<Map>(self, &Prefix##_Ops::Size);                                                             \
    }                                                                                                                  \
    NF_EXPORT uint32_t Prefix##_empty(void* self)                                                                      \
    {                                                                                                                  \
        return ::nf::call<Map>(self, &Prefix##_Ops::Empty);                                                            \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_Clear(void* self)                                                                          \
    {                                                                                                                  \
        ::nf::call<Map>(self, &Prefix##_Ops::Clear);                                                                   \
    }                                                                                                                  \
    NF_EXPORT void* Prefix##_getitem(void* self, const char16_t* key)                                                  \
    {                                                                                                                  \
        return ::nf::call<Map>(self, &Prefix##_Ops::GetItem, key);                                                     \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_setitem(void* self, const char16_t* key, void* value)                                      \
    {                                                                                                                  \
        ::nf::call<Map>(self, &Prefix##_Ops::SetItem, key, value);                                                     \
    }                                                                                                                  \
    NF_EXPORT uint32_t Prefix##_ContainsKey(void* self, const char16_t* key)                                           \
    {                                                                                                                  \
        return ::nf::call<Map>(self, &Prefix##_Ops::ContainsKey, key);                                                 \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_Add(void* self, const char16_t* key, void* value)                                          \
    {                                                                                                                  \
        ::nf::call<Map>(self, &Prefix##_Ops::Add, key, value);                                                         \
    }                                                                                                                  \
    NF_EXPORT uint32_t Prefix##_Remove(void* self, const char16_t* key)                                                \
    {                                                                                                                  \
        return ::nf::call<Map>(self, &Prefix##_Ops::Remove, key);                                                      \
    }                                                                                                                  \
    NF_EXPORT void* Prefix##_create_iterator_begin(void* self)                                                         \
    {                                                                                                                  \
        return ::nf::call<Map>(self, &Prefix##_Ops::CreateIteratorBegin);                                              \
    }                                                                                                                  \
    NF_EXPORT const char16_t* Prefix##_get_next_key(void*, void* iterator)                                             \
    {                                                                                                                  \
        return static_cast<const char16_t*>(::nf::call_static(&Prefix##_Ops::GetNextKey, iterator));                   \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_destroy_iterator(void*, void* iterator)                                                    \
    {                                                                                                                  \
        ::nf::Destroy<Prefix##_Ops::Iterator>(iterator);                                                               \
    }
