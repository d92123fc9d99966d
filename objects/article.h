#pragma once

// One frame for every article in use.
void article_update(void);
