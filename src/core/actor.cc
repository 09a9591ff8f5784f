/*
 * Supplies the growth curves of a new actor and compares actors field by field, which is also how
 * an actor is found to hold data.
 */
#include "core/actor.h"

#include "core/xml_copy.h"

std::array<ParameterCurve, Actor::PARAMETERS> Actor::default_curves() {
    static const std::array<ParameterCurve, PARAMETERS> curves = [] {
        static constexpr int first_values[PARAMETERS] = {50, 20, 15, 15, 15, 15};
        std::array<ParameterCurve, PARAMETERS> made;
        for (int i = 0; i < PARAMETERS; ++i) {
            // The first value goes in before the preset, which grows the curve from it.
            made[i].set_value(1, first_values[i]);
            made[i].apply_preset(ParameterCurve::Preset::NORMAL);
        }
        return made;
    }();
    return curves;
}

// Defaults count as no data: a critical_chance of 30 does not, 31 does.
bool Actor::has_data() const { return !(*this == Actor{}); }

// A field added to Actor must be added here too, or has_data() will overlook it.
bool Actor::operator==(const Actor& other) const {
    return xml_equal(unknown, other.unknown) && name == other.name && title == other.title &&
           initial_level == other.initial_level && maximum_level == other.maximum_level &&
           dual_weapon == other.dual_weapon && fixed_equipment == other.fixed_equipment &&
           ai_control == other.ai_control && strong_defense == other.strong_defense &&
           critical_hits == other.critical_hits && critical_chance == other.critical_chance &&
           face_file == other.face_file && face_index == other.face_index &&
           charset_file == other.charset_file && charset_index == other.charset_index &&
           curves == other.curves;
}
