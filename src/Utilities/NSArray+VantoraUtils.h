#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/URL.h"

// List helpers over std::vector, used throughout the client.
namespace VantoraUtils {

template <class T>
std::set<T> set(const std::vector<T>& array) {
    return std::set<T>(array.begin(), array.end());
}

// The elements the predicate accepts, in order.
template <class T, class Predicate>
std::vector<T> filteredArrayWithBlock(const std::vector<T>& array, Predicate&& accepts) {
    std::vector<T> result;
    std::copy_if(array.begin(), array.end(), std::back_inserter(result), accepts);
    return result;
}

// The first n elements (all of them when there are fewer).
template <class T>
std::vector<T> arrayByReducing(const std::vector<T>& array, std::size_t n) {
    return std::vector<T>(array.begin(), array.begin() + static_cast<std::ptrdiff_t>(std::min(n, array.size())));
}

template <class T>
std::vector<T> reversedArray(const std::vector<T>& array) {
    return std::vector<T>(array.rbegin(), array.rend());
}

// What an enumerator yields, in order: next() answers the next element, or none at the end.
template <class Enumerator>
auto arrayWithEnumerator(Enumerator&& next) {
    using Element = typename decltype(next())::value_type;
    std::vector<Element> result;
    while (auto element = next()) {
        result.push_back(std::move(*element));
    }
    return result;
}

// Replaces the first element equal to the old one; false and no change when there is none.
template <class T>
bool replaceObject(std::vector<T>& array, const T& oldObject, T newObject) {
    auto it = std::find(array.begin(), array.end(), oldObject);
    if (it == array.end()) {
        return false;
    }
    *it = std::move(newObject);
    return true;
}

// One file URL per path, in order.
std::vector<kit::URL> arrayWithUrlsFromPaths(const std::vector<std::string>& paths);

}  // namespace VantoraUtils
