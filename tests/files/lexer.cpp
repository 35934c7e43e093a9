/* lexer.cpp - splits a line of a tiny expression language into tokens.
   Indented with tabs throughout. */
#include <cctype>
#include <cstring>

#if !defined(LEXER_TRACE)
#define LEXER_TRACE 0
#endif

enum Kind { K_END, K_NUMBER, K_NAME, K_PLUS, K_MINUS, K_STAR, K_SLASH, K_BAD };

struct Lexeme {
	Kind kind;		/* what was found */
	const char *start;	/* first character */
	int length;		/* characters in it */
};

static int skip_blanks(const char *p, int i)
{
	while (p[i] == ' ' || p[i] == '\t')
		i++;
	return i;
}

int next_lexeme(const char *text, int pos, Lexeme *out)
{
	pos = skip_blanks(text, pos);
	out->start = text + pos;
	out->length = 1;
	char c = text[pos];
	/*
	 * One-character lexemes come first; numbers and names
	 * are read by the loops under default.
	 */
	switch (c) {
	case '\0':
		out->kind = K_END;
		out->length = 0;
		break;
	case '+': out->kind = K_PLUS; break;
	case '-': out->kind = K_MINUS; break;
	case '\'':
	case '"':
		out->kind = K_BAD;	// quotes are not supported
		break;
	case '*':
	case '/':
		out->kind = c == '*' ? K_STAR : K_SLASH;
		break;
	default:
		if (isdigit((unsigned char)c)) {
			int n = 0;	/* digits seen so far,
						   signs not included */
			while (isdigit((unsigned char)text[pos + n]))
				++n;
			out->kind = K_NUMBER;
			out->length = n;
		} else if (isalpha((unsigned char)c) || c == '_') {
			int n = 1;
			do {
				c = text[pos + n];
				if (!isalnum((unsigned char)c) && c != '_')
					break;
			} while (++n < 32);
			out->kind = K_NAME;
			out->length = n;
		} else {
			out->kind = K_BAD;
		}
		break;
	}
#if LEXER_TRACE
	fprintf(stderr, "lexeme %d at %d\n", (int)out->kind, pos);
#endif
	return pos + out->length;
}

// Counts the lexemes of one line; a bad character stops the count.
int count_lexemes(const char *line)
{
	Lexeme lx;
	int pos = 0, count = 0;
	for (;;) {
		pos = next_lexeme(line, pos, &lx);
		if (lx.kind == K_END)
			return count;
		if (lx.kind == K_BAD)
			return -1;
// column one: a note left by the first author
		count++;
	}
}

int sum_numbers(const char *line)
{
	Lexeme lx;
	int pos = 0, total = 0, sign = 1;
	while ((pos = next_lexeme(line, pos, &lx)), lx.kind != K_END) {
		if (lx.kind == K_MINUS) {
			sign = -sign;
			continue;
		}
		if (lx.kind != K_NUMBER)
			continue;
		int value = 0;
		for (int k = 0; k < lx.length; k++)
			value = value * 10 + (lx.start[k] - '0');
		total += sign * value;
		sign = 1;
	}
	return total;
}
