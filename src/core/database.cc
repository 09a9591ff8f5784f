// The database record and its file, data/database.xml:
//
//   <database>
//   	<actors>
//   		<actor id="1">
//   			<name>…</name> <title>…</title>
//   			<initial_level>1</initial_level> <maximum_level>99</maximum_level>
//   			<dual_weapon>false</dual_weapon> <fixed_equipment>…</fixed_equipment>
//   			<ai_control>…</ai_control> <strong_defense>…</strong_defense>
//   			<critical_hits>true</critical_hits> <critical_chance>30</critical_chance>
//   			<face><filename>graphics/faces/…</filename><index>0</index></face>
//   			<map_graphic><filename>graphics/charsets/…</filename><index>0</index></map_graphic>
//   			<curves><max_hp>99 values</max_hp> … <max_speed>…</max_speed></curves>
//   		</actor>
//   	</actors>
//   </database>
#include "core/database.h"

#include <algorithm>

#include "core/utils.h"
#include "core/xml_copy.h"
#include "core/xml_node.h"

namespace {

// Position i names actor.curves[i]. read_curves and actor_node both go through this table, so a
// changed order or spelling would make files already written load into the wrong curve or not at
// all.
constexpr const char* kCurveNames[Actor::PARAMETERS] = {"max_hp",      "max_mp",     "max_attack",
                                                        "max_defense", "max_spirit", "max_speed"};

// Reads one actor element, clamping values and telling `problems` about each.
class ActorReader {
  public:
    ActorReader(int id, Actor& actor, std::vector<std::string>* problems)
        : id_(id), actor_(actor), problems_(problems) {}

    // Works in document order, so a repeated known element overwrites the earlier one, and a field
    // with no element keeps the value the actor came with. An element read_field doesn't know is
    // cloned into actor.unknown, from where actor_node writes it back.
    void read(const XmlNode& element) {
        for (const XmlNode& child : element.children()) {
            if (!read_field(child)) actor_.unknown.push_back(xml_clone(child));
        }
        // Compared only after the loop, because the two levels may stand in either order in the
        // file. With an initial level of 50 and a maximum of 20, both in range by themselves, the
        // actor ends up starting at 20.
        if (actor_.initial_level > actor_.maximum_level) {
            problem("the initial level " + std::to_string(actor_.initial_level) +
                    " lies above the maximum level " + std::to_string(actor_.maximum_level) +
                    "; the maximum is used");
            actor_.initial_level = actor_.maximum_level;
        }
    }

  private:
    // Returns false only for an element name it doesn't know. A known element with a bad value
    // still counts as read; otherwise it would also land in actor.unknown and be written out a
    // second time next to the mended value.
    bool read_field(const XmlNode& child) {
        const std::string& name = child.name;
        if (name == "name") {
            actor_.name = child.content;
        } else if (name == "title") {
            actor_.title = child.content;
        } else if (name == "initial_level") {
            actor_.initial_level =
                ranged(child, "initial level", Actor::MIN_LEVEL, Actor::MAX_LEVEL);
        } else if (name == "maximum_level") {
            actor_.maximum_level =
                ranged(child, "maximum level", Actor::MIN_LEVEL, Actor::MAX_LEVEL);
        } else if (name == "dual_weapon") {
            actor_.dual_weapon = bool_parse(child.content);
        } else if (name == "fixed_equipment") {
            actor_.fixed_equipment = bool_parse(child.content);
        } else if (name == "ai_control") {
            actor_.ai_control = bool_parse(child.content);
        } else if (name == "strong_defense") {
            actor_.strong_defense = bool_parse(child.content);
        } else if (name == "critical_hits") {
            actor_.critical_hits = bool_parse(child.content);
        } else if (name == "critical_chance") {
            actor_.critical_chance = ranged(child, "critical chance", Actor::MIN_CRITICAL_CHANCE,
                                            Actor::MAX_CRITICAL_CHANCE);
        } else if (name == "face") {
            read_picture(child, "face", Actor::FACES, actor_.face_file, actor_.face_index);
        } else if (name == "map_graphic") {
            read_picture(child, "map graphic", Actor::CHARACTERS, actor_.charset_file,
                         actor_.charset_index);
        } else if (name == "curves") {
            read_curves(child);
        } else {
            return false;
        }
        return true;
    }

    // `text` comes without a full stop, which is added here along with the actor's id. With a null
    // `problems` the values are still mended, only silently.
    void problem(const std::string& text) {
        if (problems_) problems_->push_back("Actor " + std::to_string(id_) + ": " + text + ".");
    }

    // Parses and clamps, and reports only when clamping changed the number. A face index of -3
    // with `low` 0 is kept as 0, and the message names both -3 and 0.
    int ranged(const XmlNode& node, const std::string& field, int low, int high) {
        const int32_t value = int_parse(node.content);
        const int kept = std::clamp<int32_t>(value, low, high);
        if (kept != value) {
            problem("the " + field + " " + std::to_string(value) + " lies outside " +
                    std::to_string(low) + " to " + std::to_string(high) + "; " +
                    std::to_string(kept) + " is used");
        }
        return kept;
    }

    // `count` is the number of pictures in the sheet, so the index runs from 0 to count - 1.
    // `file` and `index` are references into the actor and are written only when their element is
    // present.
    void read_picture(const XmlNode& group, const std::string& what, int count, std::string& file,
                      int& index) {
        for (const XmlNode& child : group.children()) {
            if (child.name == "filename")
                file = child.content;
            else if (child.name == "index")
                index = ranged(child, what + " index", 0, count - 1);
        }
    }

    // Finds each child's place in kCurveNames and hands its text to the curve with the same
    // position. A curve without an element keeps its present values.
    void read_curves(const XmlNode& group) {
        for (const XmlNode& child : group.children()) {
            for (int i = 0; i < Actor::PARAMETERS; ++i) {
                if (child.name != kCurveNames[i]) continue;
                // A false result doesn't stop the load: the problem is noted and the curve stays
                // as read_text left it.
                if (!actor_.curves[i].read_text(child.content)) {
                    problem("the curve " + child.name + " needs " +
                            std::to_string(ParameterCurve::LEVELS) + " values from " +
                            std::to_string(ParameterCurve::MIN_VALUE) + " to " +
                            std::to_string(ParameterCurve::MAX_VALUE) + "; it was mended");
                }
            }
        }
    }

    int id_;
    // Refers to an element of Database::actors_, so that vector must not be resized while a reader
    // is in use.
    Actor& actor_;
    std::vector<std::string>* problems_;
};

// Writes the two child names that read_picture looks for; the pair must change together.
void add_picture(XmlNode& parent, const char* name, const std::string& file, int index) {
    XmlNode& group = parent.add_child(name);
    group.add_child("filename", file);
    group.add_child("index", std::to_string(index));
}

// The counterpart of read_field: each element name written here must be one it recognises, or the
// value would come back as an unknown element and the field would fall to its default.
std::unique_ptr<XmlNode> actor_node(int id, const Actor& actor) {
    auto node = std::make_unique<XmlNode>("actor");
    node->set_attribute("id", std::to_string(id));
    node->add_child("name", actor.name);
    node->add_child("title", actor.title);
    node->add_child("initial_level", std::to_string(actor.initial_level));
    node->add_child("maximum_level", std::to_string(actor.maximum_level));
    node->add_child("dual_weapon", bool_to_string(actor.dual_weapon));
    node->add_child("fixed_equipment", bool_to_string(actor.fixed_equipment));
    node->add_child("ai_control", bool_to_string(actor.ai_control));
    node->add_child("strong_defense", bool_to_string(actor.strong_defense));
    node->add_child("critical_hits", bool_to_string(actor.critical_hits));
    node->add_child("critical_chance", std::to_string(actor.critical_chance));
    add_picture(*node, "face", actor.face_file, actor.face_index);
    add_picture(*node, "map_graphic", actor.charset_file, actor.charset_index);
    XmlNode& curves = node->add_child("curves");
    for (int i = 0; i < Actor::PARAMETERS; ++i)
        curves.add_child(kCurveNames[i], actor.curves[i].to_text());
    // Cloned, since the actor keeps its own elements and may be saved again. They follow the known
    // fields, wherever they stood in the file that was read.
    for (const auto& element : actor.unknown) node->add_child(xml_clone(*element));
    return node;
}

}  // namespace

Database::Database() : actors_(1) {}

// A count of 0 gives one actor and 9000 gives MAX_ACTORS, which keeps the rule that the database
// is never empty.
void Database::set_actor_count(int count) { actors_.resize(std::clamp(count, 1, MAX_ACTORS)); }

int Database::actors_with_data_after(int count) const {
    // Clamped so that the iterator below stays within the vector. With 10 actors and a count of 7,
    // positions 7 to 9 are looked at, which are ids 8 to 10; a count of 10 or more gives 0.
    const int from = std::clamp(count, 0, actor_count());
    return static_cast<int>(std::count_if(actors_.begin() + from, actors_.end(),
                                          [](const Actor& a) { return a.has_data(); }));
}

// Replaces the whole content, whatever was held before. Bad entries are skipped and reported, and
// the load goes on with the next one.
void Database::load(const XmlNode* root, std::vector<std::string>* problems) {
    actors_.clear();
    unknown_.clear();
    // Tells which ids the file has already supplied. The actors alone can't show it, since
    // resizing fills gaps with default ones. It starts empty like actors_ and grows with it, and
    // it spans all `actors` elements, so a repeat in a second one is noticed too.
    std::vector<bool> read;
    const auto problem = [problems](std::string text) {
        if (problems) problems->push_back(std::move(text));
    };
    if (root != nullptr) {
        for (const XmlNode& child : root->children()) {
            if (child.name != "actors") {
                unknown_.push_back(xml_clone(child));
                continue;
            }
            for (const XmlNode& element : child.children()) {
                if (element.name != "actor") continue;
                const std::string* id_text = element.attribute("id");
                // A missing id becomes 0, which the range test below turns away.
                const int32_t id = id_text ? int_parse(*id_text) : 0;
                if (id < 1 || id > MAX_ACTORS) {
                    problem("An actor with the id “" + (id_text ? *id_text : std::string()) +
                            "” was left out: ids run from 1 to " + std::to_string(MAX_ACTORS) +
                            ".");
                    continue;
                }
                // Ids may come in any order and with gaps: a file holding only ids 1 and 5 gives
                // five actors, with 2 to 4 at their defaults. Growing must come before the reader
                // takes its reference, because a resize can move the actors.
                if (id > actor_count()) {
                    actors_.resize(id);
                    read.resize(id, false);
                }
                if (read[id - 1]) {
                    problem("Actor " + std::to_string(id) +
                            " is in the file twice; the first one is kept.");
                    continue;
                }
                read[id - 1] = true;
                ActorReader(id, actors_[id - 1], problems).read(element);
            }
        }
    }
    // Reached with no actors when the root is null or no entry had a usable id; the database must
    // still hold one.
    if (actors_.empty()) actors_.resize(1);
}

std::unique_ptr<XmlNode> Database::to_node() const {
    auto root = std::make_unique<XmlNode>("database");
    XmlNode& actors = root->add_child("actors");
    // Gaps filled with defaults by load are written as full actors, so the saved ids run from 1
    // without a break.
    for (int id = 1; id <= actor_count(); ++id) actors.add_child(actor_node(id, actor(id)));
    for (const auto& element : unknown_) root->add_child(xml_clone(*element));
    return root;
}

bool Database::operator==(const Database& other) const {
    return actors_ == other.actors_ && xml_equal(unknown_, other.unknown_);
}
