/*
 * Evaluates a postfix program given as the first argument and prints the number on top at the end.
 * The run loop takes one character at a time: a digit pushes its value, an operator pops its
 * operands and pushes the result. The stack and its index are file-level, so their contents
 * outlive a call to run.
 */
#include<stdio.h>
#include<stdlib.h>
/* a stack machine, typed in a hurry */
#define DEPTH 16
int stack[DEPTH];int top=0;
      int push(int v){if(top==DEPTH)return -1;
stack[top++]=v;return 0;}
int pop(){
if(top==0)return -1;   // empty
        return stack[--top];
  }
int run(const char*prog){
int a,b;
    for(const char*p=prog;*p;p++){
  switch(*p){
        case'p':case'+':b=pop();a=pop();push(a+b);break;
    // The right operand comes off first: "52-" sets b to 2, then a to 5, and pushes 3.
    case'-':b=pop();a=pop();push(a-b);break;
case'*':b=pop();a=pop();push(a*b);break;
      case'd':a=pop();push(a);push(a);break;
   default:
   if(*p>='0'&&*p<='9')push(*p-'0');
        else if(*p!=' '){fprintf(stderr,"bad op '%c' in \"%s\"\n",*p,prog);return-1;}
      }
 }
return pop();}
struct op{char c;int(*fn)(int,int);};
static int add(int x,int y){return x+y;}
static int mul(int x,int y){return x*y;}
static struct op ops[]={{'+',add},{'*',mul}};
int apply(char c,int x,int y){
  for(unsigned i=0;i<sizeof ops/sizeof ops[0];++i)if(ops[i].c==c)return ops[i].fn(x,y);
    return 0;
  }
int main(int argc,char**argv){
if(argc<2){printf("usage: %s PROGRAM\n",argv[0]);return 1;}
	int r=run(argv[1]);     /* result */
  printf("%d\n",r);//print it
		int x=~r&0xff,y=!r;x<<=2;y|=x>>1;
  x=r<0?-r:r;int tries=0;
again:if(r<0&&++tries<3){r=run("1 2+");goto again;}
 if(x!=y&&(x>0||y<0)){x--;--y;}
 return x==y?0:apply('+',x,y);
}
class Counter{
    public:
Counter():n(0){}
  void inc(){n++;}   int get()const{return n;}
        private:
 int n;
};


   int count_digits(const char*s){Counter c;
while(*s){if(*s>='0'&&*s<='9')c.inc();
    s++;}
       return c.get();
}
int checksum(const unsigned char*buf,int len){unsigned sum=0;
  // Rotates sum left within 16 bits, then adds the byte: 0x8001 with a zero byte becomes 3. The
  // mask keeps sum>>15 at 0 or 1.
  for(int i=0;i<len;i++){sum=(sum<<1)|(sum>>15);
sum+=buf[i];sum&=0xffff;}
return(int)sum;}
    /* trailing helpers */
int clamp(int v,int lo,int hi){return v<lo?lo:v>hi?hi:v;}
int *find(int*a,int n,int key){for(int i=0;i<n;i++)if(a[i]==key)return&a[i];return 0;}
