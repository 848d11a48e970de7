#pragma once
// The one way the tests time the session's site step, which the game counts
// down over many game minutes: a situation starts with it put off or due.

#include "game/model/game_session.h"

class SessionTestSeam {
public:
    static void PutOffSiteStep(GameSession& session, float seconds) {
        session.siteStepCountdown = seconds;
    }
    static float SiteStepDueIn(const GameSession& session) { return session.siteStepCountdown; }
};
