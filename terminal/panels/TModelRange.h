#pragma once

#include <cstddef>

// One letter of a radio model number and the text it adds to the model label.
struct TModelRange
{
    char letter;
    const char *text;

    // The text of c in table, or nullptr.
    template <std::size_t N>
    static const char *find(const TModelRange (&table)[N], char c)
    {
        for (const TModelRange &r : table)
            if (r.letter == c)
                return r.text;
        return nullptr;
    }
};
