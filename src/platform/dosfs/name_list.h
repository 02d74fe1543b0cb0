#pragma once
// Names one after another in one text, each found by where it ends. A folder
// is named whole each time it is read, and a string for each of its names
// took twice the bytes of the names themselves (more for a long one, which
// takes a block of its own): in a folder of 20,000 entries the host names
// and their DOS names were the largest part of the program's memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NameList {
public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
        return {text_.data() + begin, ends_[i] - begin};
    }
    // The bytes of all the names.
    std::size_t textBytes() const { return text_.size(); }

    void push_back(std::string_view name) {
        text_ += name;
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
    // Room for this many names, and for this many bytes of them when given.
    void reserve(std::size_t names, std::size_t textBytes = 0) {
        ends_.reserve(names);
        if (textBytes > text_.capacity()) text_.reserve(textBytes);
    }

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;
};
