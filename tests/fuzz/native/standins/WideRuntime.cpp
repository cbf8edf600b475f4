// The C library's wide-character functions for 16-bit wchar_t (-fshort-wchar): the system's own
// take 32-bit units. They take the place of the C library's in the fuzz programs, for the
// project's code and for the standard library's wide strings alike.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" {

size_t wcslen(const wchar_t* s) {
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

int wcscmp(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        // The casts compare units as unsigned 16-bit values, so 0xFFFF sorts above 0x0041 whatever
        // the sign of wchar_t.
        if (*a != *b)
            return uint16_t(*a) < uint16_t(*b) ? -1 : 1;
        if (!*a)
            return 0;
    }
}

wchar_t* wmemcpy(wchar_t* d, const wchar_t* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        d[i] = s[i];
    return d;
}

wchar_t* wmemmove(wchar_t* d, const wchar_t* s, size_t n) {
    // Overlapping ranges are allowed: with the destination below the source, copying upwards reads
    // a unit before it is overwritten; otherwise the copy has to run downwards.
    if (d < s) {
        for (size_t i = 0; i < n; ++i)
            d[i] = s[i];
    } else {
        // The test comes before the decrement, so the body sees n - 1 down to 0, and n == 0 copies
        // nothing.
        for (size_t i = n; i-- > 0;)
            d[i] = s[i];
    }
    return d;
}

wchar_t* wmemset(wchar_t* d, wchar_t c, size_t n) {
    for (size_t i = 0; i < n; ++i)
        d[i] = c;
    return d;
}

int wmemcmp(const wchar_t* a, const wchar_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return uint16_t(a[i]) < uint16_t(b[i]) ? -1 : 1;
    return 0;
}

wchar_t* wmemchr(const wchar_t* s, wchar_t c, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (s[i] == c)
            return const_cast<wchar_t*>(s + i);
    return nullptr;
}

// The conversions the fuzzed code formats with: %d %u %x %X (optionally l, a width and the 0
// flag), %s and %ls of wide strings, %%. Anything else ends the program: a finding.
int vswprintf(wchar_t* out, size_t size, const wchar_t* format, va_list args) {
    size_t n = 0;
    bool overflow = false;
    // Counts a unit even when it does not fit, and keeps the last slot for the terminator: with
    // size 4, "abc" fits and a fourth unit sets overflow.
    auto put = [&](wchar_t c) {
        if (n + 1 < size)
            out[n] = c;
        else
            overflow = true;
        ++n;
    };
    for (const wchar_t* f = format; *f; ++f) {
        if (*f != L'%') {
            put(*f);
            continue;
        }
        // A lone % at the end leaves f on the terminator, which reaches the default case and
        // aborts before the loop could step past it.
        ++f;
        bool zero = false;
        if (*f == L'0') {
            zero = true;
            ++f;
        }
        int width = 0;
        while (*f >= L'0' && *f <= L'9')
            width = width * 10 + (*f++ - L'0');
        bool isLong = false;
        while (*f == L'l') {
            isLong = true;
            ++f;
        }
        // Enough for a 64-bit value, which takes at most 20 decimal digits.
        wchar_t digits[32];
        int count = 0;
        bool negative = false;
        switch (*f) {
        case L'%':
            put(L'%');
            // This continues the format loop, not the switch, so %% and %s skip the padding below
            // and ignore a width.
            continue;
        case L's': {
            const wchar_t* s = va_arg(args, const wchar_t*);
            // A null string prints as nothing.
            for (; s && *s; ++s)
                put(*s);
            continue;
        }
        case L'd': {
            long long v = isLong ? va_arg(args, long) : va_arg(args, int);
            negative = v < 0;
            // Negating in unsigned arithmetic gives the right magnitude for the lowest value too,
            // where a signed negation would overflow.
            unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(v) : v;
            // The loop runs at least once so that 0 prints as "0"; digits are stored lowest first.
            do
                digits[count++] = wchar_t(L'0' + u % 10);
            while (u /= 10);
            break;
        }
        case L'u':
        case L'x':
        case L'X': {
            unsigned long long u = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            const unsigned base = *f == L'u' ? 10 : 16;
            const wchar_t* symbols = *f == L'x' ? L"0123456789abcdef" : L"0123456789ABCDEF";
            do
                digits[count++] = symbols[u % base];
            while (u /= base);
            break;
        }
        default:
            std::abort();
        }
        // Spaces go before the sign and zeros after it: -5 gives "  -5" for %4d and "-005" for
        // %04d.
        for (int pad = count + (negative ? 1 : 0); pad < width; ++pad)
            if (!zero)
                put(L' ');
        if (negative)
            put(L'-');
        for (int pad = count + (negative ? 1 : 0); zero && pad < width; ++pad)
            put(L'0');
        // Digits were stored lowest first, so they are written from the back.
        while (count)
            put(digits[--count]);
    }
    // The text is terminated even when cut; a buffer of size 0 is left untouched.
    if (size)
        out[n < size ? n : size - 1] = 0;
    return overflow ? -1 : int(n);
}

int swprintf(wchar_t* out, size_t size, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vswprintf(out, size, format, args);
    va_end(args);
    return n;
}
}
