#pragma once

#include <memory>

#include "ui/event_dialog_sources.h"

class DialogRunner;
class ProjectDocument;
class Tileset;

// What the Event dialog of a map offers, gathered from the open project: the project's maps
// (with a small picture of each, drawn when asked for), its character sheets and sounds, and
// `tileset` (the map's, or an empty one) for tile graphics. Nested dialogs run through `runner`.
EventDialogSources event_dialog_sources(const ProjectDocument& document,
                                        std::shared_ptr<Tileset> tileset, DialogRunner& runner);
