#pragma once

#include <QtGlobal>

// The icons and translations live in a static library, so whoever needs them registers them once.
inline void initVantariResources()
{
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(translations);
}

// The translations alone, for the command line (which draws no icon).
inline void initVantariTranslations()
{
    Q_INIT_RESOURCE(translations);
}
