#pragma once
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include "catalogue/BaseModel.h"
#include "platform/engine/Errors.h"
#include "util/JsonValue.h"

// A typed view of a list of values that it shares with the caller: every operation goes
// straight to that list, and every read casts an element to T (JsonRecordPtr, JsonListPtr,
// std::string, bool, int64_t or double).
template <class T>
class BaseList {
public:
    using Value = catalogue_detail::Nullable<T>;

    explicit BaseList(JsonListPtr records) : _Records(std::move(records)) {
        if (!_Records) throw engine::ArgumentNullError("records");
    }

    // Null for a null element; InvalidCastError for an element of another kind.
    Value operator[](std::size_t index) const { return Cast(At(index)); }
    void SetAt(std::size_t index, JsonValue value) { At(index) = std::move(value); }

    // -1 when absent; equality is the value's own (deep) equality.
    std::ptrdiff_t IndexOf(const JsonValue& value) const {
        for (std::size_t i = 0; i < _Records->size(); ++i)
            if ((*_Records)[i] == value) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }
    void Insert(std::size_t index, JsonValue value) {
        if (index > _Records->size()) throw OutOfRange(index);
        _Records->insert(_Records->begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    }
    void RemoveAt(std::size_t index) {
        At(index);
        _Records->erase(_Records->begin() + static_cast<std::ptrdiff_t>(index));
    }
    std::size_t Count() const { return _Records->size(); }
    bool IsReadOnly() const { return false; }
    void Add(JsonValue value) { _Records->push_back(std::move(value)); }
    void Clear() { _Records->clear(); }
    bool Contains(const JsonValue& value) const { return IndexOf(value) >= 0; }
    bool Remove(const JsonValue& value) {
        const auto i = IndexOf(value);
        if (i < 0) return false;
        _Records->erase(_Records->begin() + i);
        return true;
    }
    // Copies every element, cast, into the array from arrayIndex on; ArgumentError when the
    // array has no room for them all.
    template <class Array>
    void CopyTo(Array& array, std::size_t arrayIndex) const {
        if (arrayIndex > std::size(array)) throw OutOfRange(arrayIndex);
        if (std::size(array) - arrayIndex < _Records->size())
            throw engine::ArgumentError("The target array has room for " + std::to_string(std::size(array) - arrayIndex) +
                                        " elements from index " + std::to_string(arrayIndex) + ", not " +
                                        std::to_string(_Records->size()));
        for (std::size_t i = 0; i < _Records->size(); ++i) array[arrayIndex + i] = Cast((*_Records)[i]);
    }

    // Walks by position and checks the list's length on every step, so a list changed
    // under an enumeration fails with InvalidOperationError instead of reading freed memory.
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        iterator(JsonListPtr list, std::size_t index) : list_(std::move(list)), index_(index), size_(list_->size()) {}
        Value operator*() const {
            Check();
            return Cast((*list_)[index_]);
        }
        iterator& operator++() {
            Check();
            ++index_;
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const iterator& other) const {
            if (list_ && other.list_) return index_ == other.index_;
            return Done() == other.Done();
        }

    private:
        bool Done() const { return !list_ || index_ >= size_; }
        void Check() const {
            if (list_->size() != size_)
                throw engine::InvalidOperationError("Collection was modified; enumeration operation may not execute.");
        }
        JsonListPtr list_;
        std::size_t index_ = 0;
        std::size_t size_ = 0;
    };
    iterator begin() const { return iterator(_Records, 0); }
    iterator end() const { return iterator(); }

private:
    static Value Cast(const JsonValue& v) {
        if (v.IsNull()) return Value{};
        if (!catalogue_detail::JsonKind<T>::Is(v))
            throw engine::InvalidCastError(std::string("A list element is ") + JsonValue::KindName(v.GetKind()) +
                                           ", not the element kind of the list");
        return catalogue_detail::JsonKind<T>::As(v);
    }
    JsonValue& At(std::size_t index) const {
        if (index >= _Records->size()) throw OutOfRange(index);
        return (*_Records)[index];
    }
    engine::IndexOutOfRangeError OutOfRange(std::size_t index) const {
        return engine::IndexOutOfRangeError("Index " + std::to_string(index) + " is outside the list of " +
                                            std::to_string(_Records->size()) + " elements");
    }

    JsonListPtr _Records;
};
