#pragma once
// A vector of plain values that keeps its first few in place, in the object that holds it, and
// goes to the heap only past them. Most network sections have one or two children: a walk over a
// tree then reads a section's children where it reads the section, instead of in a block of its
// own somewhere on the heap. It is as large as a std::vector of the same values.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <vector>

template <class T, unsigned N = 2>
class TInlineVector {
    static_assert(std::is_trivially_copyable_v<T>, "TInlineVector keeps plain values");
    static_assert(N * sizeof(T) >= sizeof(T*), "the values in place must cover the heap pointer");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using reference = T&;
    using const_reference = const T&;

    TInlineVector() = default;
    TInlineVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    TInlineVector(const TInlineVector& other) { assign(other.begin(), other.end()); }
    TInlineVector(TInlineVector&& other) noexcept { TakeFrom(other); }
    TInlineVector& operator=(const TInlineVector& other)
    {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    TInlineVector& operator=(TInlineVector&& other) noexcept
    {
        if (this != &other) {
            Free();
            TakeFrom(other);
        }
        return *this;
    }
    ~TInlineVector() { Free(); }

    T* data() { return OnHeap() ? Heap : Inline; }
    const T* data() const { return OnHeap() ? Heap : Inline; }
    iterator begin() { return data(); }
    iterator end() { return data() + Size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + Size; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    size_type size() const { return Size; }
    bool empty() const { return Size == 0; }
    size_type capacity() const { return Capacity; }
    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& at(size_type i)
    {
        if (i >= Size) throw std::out_of_range("TInlineVector::at");
        return data()[i];
    }
    const T& at(size_type i) const
    {
        if (i >= Size) throw std::out_of_range("TInlineVector::at");
        return data()[i];
    }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[Size - 1]; }
    const T& back() const { return data()[Size - 1]; }

    void reserve(size_type n)
    {
        if (n <= Capacity) return;
        T* grown = new T[n];
        if (Size) std::memcpy(grown, data(), Size * sizeof(T));
        if (OnHeap()) delete[] Heap;
        Heap = grown;
        Capacity = static_cast<uint32_t>(n);
    }
    void push_back(const T& value)
    {
        if (Size == Capacity) {
            const T copy = value;  // value may live in this vector
            reserve(Capacity * 2);
            data()[Size++] = copy;
            return;
        }
        data()[Size++] = value;
    }
    void pop_back() { --Size; }
    iterator insert(const_iterator pos, const T& value)
    {
        const auto at = static_cast<size_type>(pos - begin());
        const T copy = value;
        if (Size == Capacity) reserve(Capacity * 2);
        T* d = data();
        std::memmove(d + at + 1, d + at, (Size - at) * sizeof(T));
        d[at] = copy;
        ++Size;
        return d + at;
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        T* d = data();
        const auto from = static_cast<size_type>(first - d), to = static_cast<size_type>(last - d);
        std::memmove(d + from, d + to, (Size - to) * sizeof(T));
        Size -= static_cast<uint32_t>(to - from);
        return d + from;
    }
    // Keeps the room, as std::vector does.
    void clear() { Size = 0; }
    template <class It>
    void assign(It first, It last)
    {
        const auto n = static_cast<size_type>(std::distance(first, last));
        Size = 0;
        reserve(n);
        std::copy(first, last, data());
        Size = static_cast<uint32_t>(n);
    }

    friend bool operator==(const TInlineVector& a, const TInlineVector& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const TInlineVector& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    bool OnHeap() const { return Capacity > N; }
    void Free()
    {
        if (OnHeap()) delete[] Heap;
        Capacity = N;
        Size = 0;
    }
    void TakeFrom(TInlineVector& other)
    {
        Size = other.Size;
        Capacity = other.Capacity;
        if (other.OnHeap())
            Heap = other.Heap;
        else
            std::memcpy(Inline, other.Inline, sizeof Inline);
        other.Capacity = N;
        other.Size = 0;
    }

    union {
        T Inline[N]{};
        T* Heap;
    };
    uint32_t Size = 0;
    uint32_t Capacity = N;
};
