#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/actor.h"
#include "core/xml_copy.h"

class XmlNode;

// The game's database: its characters (actors) with ids 1 … count, and whatever else a file of
// a later version holds, kept as it was read. Always holds at least one actor.
class Database {
  public:
    static constexpr int MAX_ACTORS = 5000;

    // One actor, id 1, with the defaults: what a project without a database file has.
    Database();

    int actor_count() const { return static_cast<int>(actors_.size()); }
    // `id` 1 … actor_count().
    const Actor& actor(int id) const { return actors_.at(id - 1); }
    Actor& actor(int id) { return actors_.at(id - 1); }
    // Sets the number of actors (clamped into 1 … MAX_ACTORS): new ones get the defaults,
    // the last ones go.
    void set_actor_count(int count);
    // How many of the actors past `count` hold data (see Actor::has_data): what lowering the
    // count to `count` would lose.
    int actors_with_data_after(int count) const;

    // Reads the `database` element (nullptr: a file without elements, the defaults). Values out
    // of their range are clamped, actors with a bad or repeated id left out, and `problems` gets
    // one sentence for each, naming the actor and the field.
    void load(const XmlNode* root, std::vector<std::string>* problems);
    // The `database` element: the actors in id order, then the unknown elements.
    std::unique_ptr<XmlNode> to_node() const;

    bool operator==(const Database& other) const;

  private:
    std::vector<Actor> actors_;
    XmlElements unknown_;
};
