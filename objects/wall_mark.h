// Wall marks: bullet holes and splashes left on block faces.
#pragma once

// One frame for every wall mark; only while the effects setting is on.
void wall_mark_update(void);
