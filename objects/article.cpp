#include "objects/article.h"

void article_update(void)
{
}
