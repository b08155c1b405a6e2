import re,sys
kws=[w.strip() for w in open(__import__('os').path.join(__import__('os').path.dirname(__file__),'keywords.txt')).read().replace('\n',' ').split(',')]
reserved=set("CONNECT, DISCONNECT, ALL, RELEASE, SELECT, SET, CALL, PARTITIONING, AND, OR, NOT, ANY, BETWEEN, IN, LIKE, COLUMN, UNIQUE, CONSTRAINT, PROC, AS, OPTIMIZE, FOR, FROM, GROUP, HAVING, IF, ON, ORDER, UNION, WHEN, THEN, ELSE, END, WHERE, WITH, CASCADE, RESTRICT, DISTINCT, FOREIGN, PRIMARY, ISO, USA, EUR, JIS, UNCOMMITTED".lower().split(', '))
i=kws.index
absz=[w for w in kws[i('abs'):i('zoned')+1] if w not in ('cast','partitioning')]
scalar=absz+"ascii character_length char_length digits hex land lcase length lnot locate lor ltrim repeat replace right rtrim space strip substr substring translate trim ucase upper xor curdate curtime day dayofmonth dayofweek dayofyear days hour month minute now quarter second microsecond week year".split()
types="float real char decimal varchar smallint int integer date time timestamp vargraphic double double_precision".split()
colf="count avg max min stddev sum var variance ifnull nullif coalesce value".split()
regs="current current_date current_server current_time current_timestamp current_timezone user".split()
own=set(scalar+types+colf+regs+"case cast hash left default null".split())
# CONCAT is the operator's word: it never stands as a name in an expression.
nonres=[w for w in kws if w not in reserved and w not in own and w!='concat']
def tok(w): return 'K_'+w.upper()
def rule(name, words):
    lines=[f"{name}\n    : IDENTIFIER"]
    for w in words: lines.append(f"    | {tok(w)}")
    return "\n".join(lines)+"\n    ;\n"
def tokens():
    out=[]
    for k in range(0,len(kws),4):
        out.append("%token "+" ".join(f'{tok(w)} "{w}"' for w in kws[k:k+4]))
    return "\n".join(out)
src=open(sys.argv[1]).read()
src=src.replace('@KEYWORD_TOKENS@', tokens())
def words(m):
    name, base, excl = m.group(1), m.group(2), m.group(3).split()
    pool = kws if base=='all' else nonres
    for e in excl: assert e in kws, e
    return rule(name, [w for w in pool if w not in excl])
fexcl=set("substring position strip trim partition rrn nodenumber curdate now count avg max min stddev sum var variance".split())
fwords=[w for w in kws if w in own and w not in fexcl and w not in regs and w not in ("case","cast","default","null")]
src=src.replace('@FUNCTION_WORDS@', rule('function_word', fwords).replace("    : IDENTIFIER\n    | ", "    : "))
src=re.sub(r'@WORDS (\w+) (all|names)((?: \w+)*)@\n', words, src)
open(sys.argv[2],'w').write(src)
print(len(nonres), len(own), file=sys.stderr)
