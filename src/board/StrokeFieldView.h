#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "db/StoredStroke.h"

// One field of every recorded stroke (its points, its colour or its width) read as a list that is
// indexed like the strokes, so the strokes are kept once, as records, and the three lists can
// never fall out of step. Read-only, and not copyable: convert it to a std::vector to keep what
// it shows now.
template <class T, T StoredStroke::*Field>
class StrokeFieldView {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        explicit const_iterator(typename std::vector<StoredStroke>::const_iterator at) : at_(at) {}
        reference operator*() const { return (*at_).*Field; }
        pointer operator->() const { return &((*at_).*Field); }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        typename std::vector<StoredStroke>::const_iterator at_;
    };
    using iterator = const_iterator;
    using value_type = T;

    explicit StrokeFieldView(const std::vector<StoredStroke>& strokes) : strokes_(strokes) {}
    StrokeFieldView(const StrokeFieldView&) = delete;
    StrokeFieldView& operator=(const StrokeFieldView&) = delete;

    std::size_t size() const { return strokes_.size(); }
    bool empty() const { return strokes_.empty(); }
    const T& operator[](std::size_t i) const { return strokes_[i].*Field; }
    const T& at(std::size_t i) const { return strokes_.at(i).*Field; }
    const T& back() const { return strokes_.back().*Field; }
    const_iterator begin() const { return const_iterator(strokes_.begin()); }
    const_iterator end() const { return const_iterator(strokes_.end()); }

    // To a list of T, or of anything a T converts to (a stroke's points to a std::vector).
    template <class U>
    operator std::vector<U>() const {
        return std::vector<U>(begin(), end());
    }
    template <class U>
    friend bool operator==(const StrokeFieldView& view, const std::vector<U>& list) {
        return view.size() == list.size() && std::equal(view.begin(), view.end(), list.begin());
    }

private:
    const std::vector<StoredStroke>& strokes_;
};
