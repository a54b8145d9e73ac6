// The coins and notes of the yen as the whole set knows them: the register shows them in this
// order, a register level's bit i offers row i, the record names what a pupil handed over by
// them, and the teacher chooses among them.
#pragma once

#include <array>
#include <string>

namespace minaton {

struct Money {
    int yen;
    bool note;
    const char* spoken;   // "1円玉"
    const char* caption;  // "１円": full-width digits, as the register writes it
    const char* unit;     // "個" for coins, "枚" for notes
    const char* picture;  // a resource of the shared pictures
};

inline constexpr int kMoneyKinds = 9;

inline constexpr std::array<Money, kMoneyKinds> kMoney{{
    {1, false, "1円玉", "１円", "個", ":/minaton/pictures/money/yen1.jpg"},
    {5, false, "5円玉", "５円", "個", ":/minaton/pictures/money/yen5.jpg"},
    {10, false, "10円玉", "１０円", "個", ":/minaton/pictures/money/yen10.jpg"},
    {50, false, "50円玉", "５０円", "個", ":/minaton/pictures/money/yen50.jpg"},
    {100, false, "100円玉", "１００円", "個", ":/minaton/pictures/money/yen100.jpg"},
    {500, false, "500円玉", "５００円", "個", ":/minaton/pictures/money/yen500.jpg"},
    {1000, true, "1000円札", "１０００円", "枚", ":/minaton/pictures/money/yen1000.jpg"},
    {5000, true, "5000円札", "５０００円", "枚", ":/minaton/pictures/money/yen5000.jpg"},
    {10000, true, "10000円札", "１００００円", "枚", ":/minaton/pictures/money/yen10000.jpg"},
}};

// What a piece of `yen` is called: the table's name, or for an amount it does not hold, a note
// from the smallest note up and a coin below it ("2000円札").
std::string SpokenMoney(int yen);

}  // namespace minaton
