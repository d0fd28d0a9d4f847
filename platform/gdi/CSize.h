#pragma once

// A width and height in pixels.
struct CSize
{
    int cx = 0;
    int cy = 0;

    constexpr CSize() = default;
    constexpr CSize(int initCx, int initCy) : cx(initCx), cy(initCy) {}

    constexpr bool operator==(const CSize&) const = default;
};
