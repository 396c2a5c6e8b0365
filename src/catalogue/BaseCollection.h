#pragma once
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Errors.h"
#include "util/JsonValue.h"

// Models built from a raw list of records by a converter, with the raw list kept beside them
// so that a record added here also lands in the document. The model array is replaced, never
// changed in place, so an enumeration goes on over the array it started with.
template <class T>
class BaseCollection {
public:
    using ItemPtr = std::shared_ptr<T>;
    using Converter = std::function<ItemPtr(const JsonRecordPtr&)>;
    using Array = std::vector<ItemPtr>;

    BaseCollection(JsonListPtr collection, Converter itemCtor) : _ItemCtor(std::move(itemCtor)) {
        if (!_ItemCtor) throw engine::ArgumentNullError("itemCtor");
        UpdateRaw(std::move(collection));
    }
    virtual ~BaseCollection() = default;

    // A null list keeps the models of the previous one. Every element must be a record or
    // null (passed to the converter as it is); InvalidCastError otherwise.
    void UpdateRaw(JsonListPtr collection) {
        _Collection = std::move(collection);
        if (!_Collection) return;
        auto items = std::make_shared<Array>();
        items->reserve(_Collection->size());
        for (std::size_t i = 0; i < _Collection->size(); ++i) {
            const JsonValue& e = (*_Collection)[i];
            if (!e.IsNull() && !e.IsRecord())
                throw engine::InvalidCastError("Element " + std::to_string(i) + " of the collection is " +
                                               JsonValue::KindName(e.GetKind()) + ", not a record");
            items->push_back(_ItemCtor(e.IsNull() ? JsonRecordPtr() : e.AsRecord()));
        }
        _Items = std::move(items);
    }

    const ItemPtr& operator[](std::size_t index) const {
        if (!_Items || index >= _Items->size())
            throw engine::IndexOutOfRangeError("Index " + std::to_string(index) + " is outside the collection of " +
                                               std::to_string(Count()) + " models");
        return (*_Items)[index];
    }
    std::size_t Count() const { return _Items ? _Items->size() : 0; }

    // The model goes last; the raw list is not changed.
    void Add(ItemPtr model) {
        auto items = _Items ? std::make_shared<Array>(*_Items) : std::make_shared<Array>();
        items->push_back(std::move(model));
        _Items = std::move(items);
    }
    // The record goes last in the raw list and its model last among the models.
    void Add(const JsonRecordPtr& record) {
        if (!_Collection) throw engine::InvalidOperationError("The collection has no raw list to add a record to");
        _Collection->push_back(JsonValue(record));
        Add(_ItemCtor(record));
    }
    // Drops every occurrence of this very model; the raw list is not changed.
    void Remove(const ItemPtr& model) {
        if (!_Items) return;
        auto items = std::make_shared<Array>();
        for (const auto& m : *_Items)
            if (m != model) items->push_back(m);
        _Items = std::move(items);
    }

    const JsonListPtr& GetRaw() const { return _Collection; }

    virtual std::string ToString() const {
        std::string body;
        if (Count() == 0) body = "<empty>";
        for (std::size_t i = 0; i < Count(); ++i) {
            if (i) body += "\n\t";
            const auto& m = (*_Items)[i];
            body += m ? m->ToString() : std::string();
        }
        return "[Collection Count:" + std::to_string(Count()) + "\n" + body + "]";
    }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ItemPtr;
        using difference_type = std::ptrdiff_t;
        using reference = const ItemPtr&;
        using pointer = const ItemPtr*;

        iterator() = default;
        iterator(std::shared_ptr<const Array> items, std::size_t index) : items_(std::move(items)), index_(index) {}
        reference operator*() const { return (*items_)[index_]; }
        pointer operator->() const { return &(*items_)[index_]; }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++index_;
            return old;
        }
        bool operator==(const iterator& other) const { return Left() == other.Left(); }

    private:
        std::size_t Left() const { return items_ && index_ < items_->size() ? items_->size() - index_ : 0; }
        std::shared_ptr<const Array> items_;
        std::size_t index_ = 0;
    };
    // Over the model array current now; later changes are not seen.
    iterator begin() const { return iterator(_Items, 0); }
    iterator end() const { return iterator(); }

protected:
    JsonListPtr _Collection;
    Converter _ItemCtor;
    std::shared_ptr<Array> _Items;
};
