#pragma once

#include <array>
#include <string>

#include "core/parameter_curve.h"
#include "core/picture_sheets.h"
#include "core/xml_copy.h"

// One character of the game's database, as the actor pages edit it.
struct Actor {
    static constexpr int MIN_LEVEL = 1;
    static constexpr int MAX_LEVEL = 99;
    static constexpr int MIN_CRITICAL_CHANCE = 1;  // a critical hit in 1 of N attacks
    static constexpr int MAX_CRITICAL_CHANCE = 100;
    static constexpr int FACES = picture_sheets::FACES;
    static constexpr int CHARACTERS = picture_sheets::CHARACTERS;

    // The parameters of the curve pages, in the order of the pages.
    enum Parameter { MAX_HP, MAX_MP, MAX_ATTACK, MAX_DEFENSE, MAX_SPIRIT, MAX_SPEED };
    static constexpr int PARAMETERS = 6;

    std::string name;
    std::string title;
    int initial_level = 1;
    int maximum_level = 99;
    bool dual_weapon = false;
    bool fixed_equipment = false;
    bool ai_control = false;
    bool strong_defense = false;
    bool critical_hits = true;
    int critical_chance = 30;
    // Pictures: a file name as the project stores it (relative to the project folder), and
    // which face (0 … FACES − 1) or character (0 … CHARACTERS − 1) of it.
    std::string face_file;
    int face_index = 0;
    std::string charset_file;
    int charset_index = 0;
    std::array<ParameterCurve, PARAMETERS> curves = default_curves();
    // Elements of the file this version does not know, written back as they were read.
    XmlElements unknown;

    // The curves of a new actor: each parameter's Normal growth from a fitting first value.
    static std::array<ParameterCurve, PARAMETERS> default_curves();
    // Whether the actor holds anything a new one does not.
    bool has_data() const;

    bool operator==(const Actor& other) const;
};
