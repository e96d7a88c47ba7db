// The JSON object type of the program's documents: members kept in the order they came, each
// found in constant time (tsl::ordered_map, an insertion-ordered hash map) by a hash no file can
// aim at.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include <tsl/ordered_map.h>

#include "seeded_hash.h"

namespace json_object {

// tsl::ordered_map as nlohmann::basic_json's object type. The JSON library reaches a member's
// value through `it->second`, which tsl's iterators give as const so that no key can change
// under its hash; these iterators give the value as the map itself holds it. Nothing here ever
// changes a key through them.
template <class Key, class T, class IgnoredLess, class IgnoredAllocator>
class Object {
    using Map = tsl::ordered_map<Key, T, SeededHash, std::equal_to<Key>,
                                 std::allocator<std::pair<Key, T>>, std::vector<std::pair<Key, T>>>;

  public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<Key, T>;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    // Only asked for by the JSON library's type checks.
    using key_compare = std::less<>;
    using allocator_type = std::allocator<value_type>;

    template <bool Const>
    class Iterator {
      public:
        using Base =
            std::conditional_t<Const, typename Map::const_iterator, typename Map::iterator>;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Object::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;

        Iterator() = default;
        Iterator(Base it) : it(it) {}
        template <bool C = Const, std::enable_if_t<C, int> = 0>
        Iterator(const Iterator<false>& other) : it(other.it) {}

        reference operator*() const { return const_cast<reference>(*it); }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        Iterator& operator++() {
            ++it;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++it;
            return before;
        }
        Iterator& operator--() {
            --it;
            return *this;
        }
        Iterator operator--(int) {
            Iterator before = *this;
            --it;
            return before;
        }
        Iterator& operator+=(difference_type n) {
            it += n;
            return *this;
        }
        Iterator& operator-=(difference_type n) {
            it -= n;
            return *this;
        }
        Iterator operator+(difference_type n) const { return Iterator(*this) += n; }
        Iterator operator-(difference_type n) const { return Iterator(*this) -= n; }
        difference_type operator-(const Iterator& o) const { return it - o.it; }
        bool operator==(const Iterator& o) const { return it == o.it; }
        bool operator!=(const Iterator& o) const { return it != o.it; }
        bool operator<(const Iterator& o) const { return it < o.it; }
        bool operator>(const Iterator& o) const { return it > o.it; }
        bool operator<=(const Iterator& o) const { return it <= o.it; }
        bool operator>=(const Iterator& o) const { return it >= o.it; }

        Base it;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    Object() = default;
    template <class It>
    Object(It first, It last) : map(first, last) {}
    Object(std::initializer_list<value_type> init) : map(init) {}

    iterator begin() noexcept { return map.begin(); }
    iterator end() noexcept { return map.end(); }
    const_iterator begin() const noexcept { return map.begin(); }
    const_iterator end() const noexcept { return map.end(); }
    const_iterator cbegin() const noexcept { return map.cbegin(); }
    const_iterator cend() const noexcept { return map.cend(); }

    bool empty() const noexcept { return map.empty(); }
    size_type size() const noexcept { return map.size(); }
    size_type max_size() const noexcept { return map.max_size(); }
    void clear() noexcept { map.clear(); }
    void reserve(size_type n) { map.reserve(n); }

    iterator find(const Key& key) { return map.find(key); }
    const_iterator find(const Key& key) const { return map.find(key); }
    size_type count(const Key& key) const { return map.count(key); }
    T& at(const Key& key) { return map.at(key); }
    const T& at(const Key& key) const { return map.at(key); }
    // A key it has keeps its place, and takes the new value.
    T& operator[](const Key& key) { return map[key]; }
    T& operator[](Key&& key) { return map[std::move(key)]; }

    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... args) {
        auto [it, added] = map.emplace(std::forward<Args>(args)...);
        return {it, added};
    }
    template <class It>
    void insert(It first, It last) {
        map.insert(first, last);
    }
    // Erasing keeps the order of the rest, which takes time in proportion to the members after
    // the one erased.
    iterator erase(iterator pos) { return map.erase(pos.it); }
    iterator erase(const_iterator pos) { return map.erase(pos.it); }
    iterator erase(const_iterator first, const_iterator last) {
        return map.erase(first.it, last.it);
    }
    size_type erase(const Key& key) { return map.erase(key); }

    bool operator==(const Object& o) const { return map == o.map; }
    bool operator!=(const Object& o) const { return map != o.map; }

  private:
    Map map;
};

}  // namespace json_object
