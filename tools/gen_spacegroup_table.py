#!/usr/bin/python3
"""Writes src/spacegroups/SpaceGroupTable.inc from cctbx (Debian python3-cctbx).

One row per space group and setting: the 230 groups in their standard setting
(monoclinic unique axis b, cell choice 1; origin choice 1; R groups on hexagonal
axes) plus the seven R groups on rhombohedral axes. A row holds the Wyckoff
labels from the general position down to "a", the lattice centring letter and
the coset representatives of the general position for the (0,0,0)+ block.

The representatives are ordered by the numbering of the International Tables:
every linear part has a slot in the operation list of its crystal family
(m-3m, 4/mmm, 6/mmm or the rhombohedral list); a centrosymmetric group lists
its proper operations first and then their products with -1, any other group
orders its operations by the slot of the operation or of its product with -1.
Point group -43m pairs its improper operations with the 432 slots as the
Tables do. Among the centring-equivalent translations the Tables prefer one with no
z component, then one with no x component, then the smallest; the groups listed in
SCREW_PREFERRED give the representatives of the Tables where that rule picks another.

Needs the Debian package python3-cctbx (only to regenerate; the build uses the committed table).
Run: /usr/bin/python3 tools/gen_spacegroup_table.py > src/spacegroups/SpaceGroupTable.inc
"""
from fractions import Fraction as Fr
from cctbx import sgtbx

def parse_xyz(s):
    rows, trans = [], []
    for part in s.split(','):
        row = [0, 0, 0]
        t = Fr(0)
        part = part.replace('-', '+-')
        for term in part.split('+'):
            if not term:
                continue
            sign = -1 if term.startswith('-') else 1
            term = term.lstrip('-')
            if term in 'xyz':
                row['xyz'.index(term)] += sign
            else:
                t += sign * Fr(term)
        rows.append(tuple(row))
        trans.append(t)
    return tuple(rows), trans

def lin(s):
    return parse_xyz(s)[0]

def neg(m):
    return tuple(tuple(-v for v in r) for r in m)

CUBIC_432 = ['x,y,z', '-x,-y,z', '-x,y,-z', 'x,-y,-z', 'z,x,y', 'z,-x,-y', '-z,-x,y', '-z,x,-y',
             'y,z,x', '-y,z,-x', 'y,-z,-x', '-y,-z,x', 'y,x,-z', '-y,-x,-z', 'y,-x,z', '-y,x,z',
             'x,z,-y', '-x,z,y', '-x,-z,-y', 'x,-z,y', 'z,y,-x', 'z,-y,x', '-z,y,x', '-z,-y,-x']
# -43m: improper slots 13..24 of the Tables
CUBIC_M43 = CUBIC_432[:12] + ['y,x,z', '-y,-x,z', 'y,-x,-z', '-y,x,-z', 'x,z,y', '-x,z,-y',
                              '-x,-z,y', 'x,-z,-y', 'z,y,x', 'z,-y,-x', '-z,y,-x', '-z,-y,x']
TETRA_422 = ['x,y,z', '-x,-y,z', '-y,x,z', 'y,-x,z', '-x,y,-z', 'x,-y,-z', 'y,x,-z', '-y,-x,-z']
HEX_622 = ['x,y,z', '-y,x-y,z', '-x+y,-x,z', '-x,-y,z', 'y,-x+y,z', 'x-y,x,z',
           'y,x,-z', 'x-y,-y,-z', '-x,-x+y,-z', '-y,-x,-z', '-x+y,y,-z', 'x,x-y,-z']
RHOMB_32 = ['x,y,z', 'z,x,y', 'y,z,x', '-y,-x,-z', '-x,-z,-y', '-z,-y,-x']

# Generators whose representatives in the Tables are not the ones the rule below picks
# (screw axes of body-centred groups, the 41 axes of I 41 and its kin, the diamond-glide groups in origin choice 1, the
# c-glide groups of point group m-3m); every other operation follows as a product.
P213 = ['-x+1/2,-y,z+1/2', '-x,y+1/2,-z+1/2']
I41 = ['-x+1/2,-y+1/2,z+1/2', '-y,x+1/2,z+1/4']
F4132 = ['-x,-y+1/2,z+1/2', '-x+1/2,y+1/2,-z', 'y+3/4,x+1/4,-z+3/4']
SCREW_PREFERRED = {24: P213, 80: I41, 88: I41 + ['-x,-y+1/2,-z+1/4'],
                   98: I41 + ['-x+1/2,y,-z+3/4'], 109: I41 + ['x,-y,z'], 110: I41 + ['x,-y,z+1/2'],
                   122: ['-x+1/2,y,-z+3/4'], 141: I41 + ['-x+1/2,y,-z+3/4', '-x,-y+1/2,-z+1/4'],
                   142: I41 + ['-x+1/2,y,-z+1/4', '-x,-y+1/2,-z+1/4'], 68: ['-x+1/2,-y+1/2,z', '-x,y,-z', '-x,-y+1/2,-z+1/2'],
                   73: P213 + ['-x,-y,-z'], 199: P213, 206: P213, 210: F4132,
                   214: P213 + ['y+3/4,x+1/4,-z+1/4'], 219: ['y+1/2,x+1/2,z+1/2'],
                   220: P213 + ['y+1/4,x+1/4,z+1/4'], 226: ['y+1/2,x+1/2,-z+1/2'],
                   227: F4132 + ['-x+1/4,-y+1/4,-z+1/4'], 228: F4132 + ['-x+3/4,-y+3/4,-z+3/4'],
                   230: P213 + ['y+3/4,x+1/4,-z+1/4']}
TWO_ORIGINS = (48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130, 133, 134, 137, 138, 141, 142,
               201, 203, 222, 224, 227, 228)
GENERATED = True


def compose(a, ta, b, tb):
    # (a, ta) after (b, tb): x -> a (b x + tb) + ta, translation reduced into [0, 1)
    m = tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))
    t = tuple((sum(a[i][k] * tb[k] for k in range(3)) + ta[i]) % 1 for i in range(3))
    return m, t


def order_list(number, rhombohedral):
    if rhombohedral:
        return RHOMB_32
    if number >= 195:
        return CUBIC_M43 if 215 <= number <= 220 else CUBIC_432
    if number >= 143:
        return HEX_622
    if 75 <= number <= 142:
        return TETRA_422
    return CUBIC_432[:4]

CENTRING = {'P': [], 'A': [(0, Fr(1, 2), Fr(1, 2))], 'B': [(Fr(1, 2), 0, Fr(1, 2))],
            'C': [(Fr(1, 2), Fr(1, 2), 0)], 'I': [(Fr(1, 2), Fr(1, 2), Fr(1, 2))],
            'F': [(0, Fr(1, 2), Fr(1, 2)), (Fr(1, 2), 0, Fr(1, 2)), (Fr(1, 2), Fr(1, 2), 0)],
            'R': [(Fr(2, 3), Fr(1, 3), Fr(1, 3)), (Fr(1, 3), Fr(2, 3), Fr(2, 3))]}

def fmt_term(coef, name):
    return ('-' if coef < 0 else '+') + name

def fmt_op(m, t):
    out = []
    for r, tt in zip(m, t):
        s = ''.join(fmt_term(c, 'xyz'[i]) for i, c in enumerate(r) if c)
        if tt:
            s += '+' + str(tt)
        out.append(s.lstrip('+'))
    return ','.join(out)

def table_row(number, setting):
    if setting == 'R':
        info = sgtbx.space_group_info('%d:R' % number)
    elif number in TWO_ORIGINS:
        info = sgtbx.space_group_info('%d:1' % number)
    else:
        info = sgtbx.space_group_info(number)
    grp = info.group()
    centring = 'P' if setting == 'R' else str(info).split()[0][0]
    if setting != 'R' and number in (146, 148, 155, 160, 161, 166, 167):
        centring = 'R'
    cvecs = [(0, 0, 0)] + CENTRING[centring]
    slots = [lin(s) for s in order_list(number, setting == 'R')]
    centro = grp.is_centric()
    chosen = {}
    for k in range(grp.order_z()):
        m, t = parse_xyz(grp(k).as_xyz())
        if m in chosen:
            continue
        cands = []
        for c in cvecs:
            tt = tuple((t[i] + c[i]) % 1 for i in range(3))
            cands.append((tt[2] != 0, tt[0] != 0, tt[1] != 0, sum(tt), tt))
        chosen[m] = min(cands)[-1]
    def key(m):
        if m in slots:
            return (0, slots.index(m))
        return (1 if centro else 0, slots.index(neg(m)))

    # Build the representatives as the Tables do: walk the operations in their order; an
    # operation not yet reached is a generator (its translation chosen as above), and its
    # products with the operations reached so far take the translations of those products.
    if GENERATED:
        picked = dict(chosen)
        for s_ in SCREW_PREFERRED.get(number, []):
            m, t = parse_xyz(s_)
            # the listed representative must be the library's operation up to a centring vector
            assert any(all((t[i] - chosen[m][i] - c[i]) % 1 == 0 for i in range(3)) for c in cvecs), (number, s_)
            picked[m] = tuple(t)
        reached = {}
        listed = [parse_xyz(s_)[0] for s_ in SCREW_PREFERRED.get(number, [])]
        for g in sorted(picked, key=key):
            if g in reached:
                continue
            reached[g] = picked[g]
            # the generator applied after the operations reached so far, then any product
            for both in (False, True):
                grew = True
                while grew:
                    grew = False
                    for h in sorted(list(reached), key=key):
                        for a, b in (((g, h), (h, g)) if both else ((g, h),)):
                            m, t = compose(a, reached[a], b, reached[b])
                            if m not in reached:
                                reached[m] = t
                                grew = True
        assert set(reached) == set(chosen), number
        for m in listed:
            assert reached[m] == picked[m], (number, 'listed operation reached as a product')
        for m in reached:
            assert any(all((reached[m][i] - chosen[m][i] - c[i]) % 1 == 0 for i in range(3)) for c in cvecs), number
        chosen = reached
    ops = sorted(chosen, key=key)
    assert len(ops) * len(cvecs) == grp.order_z(), number
    labels = []
    wt = info.wyckoff_table()
    for i in range(wt.size()):
        p = wt.position(i)
        letter = 'alpha' if p.letter() == '@' else p.letter()
        labels.append('%d %s' % (p.multiplicity(), letter))
    if number in (45, 46) and setting != 'R':
        # stored site files keep the place of a label: these two lists start at "a"
        labels.reverse()
    if number == 79:
        # stored site files carry these three labels without the blank ("8c")
        labels = [l.replace(' ', '') for l in labels]
    return number, setting, centring, labels, [fmt_op(m, chosen[m]) for m in ops]

def main():
    print('// Generated by tools/gen_spacegroup_table.py from cctbx; do not edit by hand.')
    print('// number, setting (\'S\' standard, \'R\' rhombohedral axes), centring letter,')
    print('// Wyckoff labels separated by \'|\', coset representatives separated by \';\'.')
    for n in range(1, 231):
        settings = ['S'] + (['R'] if n in (146, 148, 155, 160, 161, 166, 167) else [])
        for s in settings:
            number, setting, cen, labels, ops = table_row(n, s)
            print('{%d, \'%s\', \'%s\', "%s", "%s"},' % (number, setting, cen, '|'.join(labels), ';'.join(ops)))

if __name__ == '__main__':
    main()
