#pragma once
// Preprocessor iteration used by the reflection tables. LF_FOR_EACH(m, a, b, c) expands to
// m(a) m(b) m(c); LF_FOR_EACH_ARG(m, x, a, b) expands to m(x, a) m(x, b). Up to 256 items.

#define LF_PARENS ()
#define LF_EXPAND(...) LF_EXPAND4(LF_EXPAND4(LF_EXPAND4(LF_EXPAND4(__VA_ARGS__))))
#define LF_EXPAND4(...) LF_EXPAND3(LF_EXPAND3(LF_EXPAND3(LF_EXPAND3(__VA_ARGS__))))
#define LF_EXPAND3(...) LF_EXPAND2(LF_EXPAND2(LF_EXPAND2(LF_EXPAND2(__VA_ARGS__))))
#define LF_EXPAND2(...) LF_EXPAND1(LF_EXPAND1(LF_EXPAND1(LF_EXPAND1(__VA_ARGS__))))
#define LF_EXPAND1(...) __VA_ARGS__

#define LF_FOR_EACH(macro, ...) __VA_OPT__(LF_EXPAND(LF_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define LF_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(LF_FOR_EACH_AGAIN LF_PARENS(macro, __VA_ARGS__))
#define LF_FOR_EACH_AGAIN() LF_FOR_EACH_HELPER

#define LF_FOR_EACH_ARG(macro, x, ...) \
    __VA_OPT__(LF_EXPAND(LF_FOR_EACH_ARG_HELPER(macro, x, __VA_ARGS__)))
#define LF_FOR_EACH_ARG_HELPER(macro, x, a1, ...) \
    macro(x, a1) __VA_OPT__(LF_FOR_EACH_ARG_AGAIN LF_PARENS(macro, x, __VA_ARGS__))
#define LF_FOR_EACH_ARG_AGAIN() LF_FOR_EACH_ARG_HELPER

#define LF_CONCAT_INNER(a, b) a##b
#define LF_CONCAT(a, b) LF_CONCAT_INNER(a, b)
