#pragma once
// The creators of the level's event classes, one per block word of the event file; the block table
// (EventBlock.cpp) names them. Each makes its event from the block's fields and never returns null.

class Event;
struct EventBlock;

Event* createSpawnPlayerEvent(const EventBlock& block);
Event* createSpawnEnemyEvent(const EventBlock& block);
Event* createSpawnThingyEvent(const EventBlock& block);
Event* createThingyEvent(const EventBlock& block);
Event* createRepeatedSpawnEvent(const EventBlock& block);
Event* createPlayerInBoxEvent(const EventBlock& block);
Event* createFieldEvent(const EventBlock& block);
Event* createCameraBoundsEvent(const EventBlock& block);
Event* createCameraEdgeEvent(const EventBlock& block);
Event* createTeleportPlayerEvent(const EventBlock& block);
Event* createCounterEvent(const EventBlock& block);
Event* createDelayEvent(const EventBlock& block);
Event* createNonResetEvent(const EventBlock& block);
Event* createOpenMenuEvent(const EventBlock& block);
Event* createMusicEvent(const EventBlock& block);
Event* createRailEvent(const EventBlock& block);
Event* createOptionEvent(const EventBlock& block);
