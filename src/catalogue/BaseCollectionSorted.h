#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "catalogue/BaseCollection.h"

// A collection in the order of a comparison after construction and after each Sort; adding
// does not sort again. The sort is not stable.
template <class T>
class BaseCollectionSorted : public BaseCollection<T> {
public:
    using typename BaseCollection<T>::ItemPtr;
    using typename BaseCollection<T>::Converter;
    using typename BaseCollection<T>::Array;
    // Negative, zero or positive.
    using Comparison = std::function<int(const ItemPtr&, const ItemPtr&)>;

    BaseCollectionSorted(JsonListPtr collection, Converter itemCtor, Comparison sortFunction)
        : BaseCollection<T>(std::move(collection), std::move(itemCtor)), _SortFunction(std::move(sortFunction)) {
        Sort();
    }

    virtual void Sort() {
        if (!this->_Items || !_SortFunction) return;
        auto items = std::make_shared<Array>(*this->_Items);
        std::sort(items->begin(), items->end(),
                  [this](const ItemPtr& a, const ItemPtr& b) { return _SortFunction(a, b) < 0; });
        this->_Items = std::move(items);
    }

private:
    Comparison _SortFunction;
};
