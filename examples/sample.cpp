/*
 * Pushes 0 to argc - 1 onto a fixed array stack; with argc 3 it then pops and prints 2.
 */
#include <stdio.h>
#define MAX 10

/* A small stack of integers. */
class Stack : public Base {
public:
Stack() : top(0) {}
int push(int v) { if (top >= MAX) return -1; items[top++] = v; return 0; }
int pop() {
if (top == 0) return -1;   // empty
return items[--top];
}
private:
int items[MAX];   /* storage */
// Count of items held and index of the next free slot.
int top;
};

int main(int argc, char **argv) {
Stack s;
for (int i = 0; i < argc; i++) s.push(i);
switch (argc) {
case 1: printf("one\n"); break;
default: printf("%d\n", s.pop());
}
return 0;
}
