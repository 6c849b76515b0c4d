function test_outputs()
%TEST_OUTPUTS  Large outputs, which the gateway asks of the interpreter and writes in place:
%   each is a new array that no other variable shares, whatever the caller holds or has on
%   its path, and writing it changes nothing else.
rng(11);
n = 30001;
T = 250 + 150 * rand(n, 1);
P = 30 * rand(n, 1);
y = rand(n, 2);
want = expected_outputs('loading', struct('T', T, 'P', P, 'y', y), 2, true);
% Arrays the interpreter made beforehand, of the outputs' sizes, named and unnamed.
held = {zeros(n, 2), zeros(n, 2), zeros(n, 2, 2), builtin('zeros', [n 2])};
alias = held{1};
before = kelmora.loading(T, P, y);
before_bits = typecast(before(:), 'uint64');
[q, d] = kelmora.loading(T, P, y);
check_outputs(q, d, want, 'the first call');
% A zeros of the user's own on the path is never called.
work = getenv('KELMORA_TEST_WORKDIR');
shadow = fullfile(work, 'shadow');
if ~exist(shadow, 'dir')
    mkdir(shadow);
end
f = fopen(fullfile(shadow, 'zeros.m'), 'w');
fprintf(f, 'function z = zeros(varargin)\nerror(''test:shadowed'', ''the path''''s zeros was called'');\n');
fclose(f);
warning('off', 'Octave:shadowed-function');
addpath(shadow);
cleanup = onCleanup(@() rmpath(shadow));
assert(strcmp(which('zeros'), fullfile(shadow, 'zeros.m')));
[q2, d2] = kelmora.loading(T, P, y);
clear cleanup
check_outputs(q2, d2, want, 'with zeros shadowed');
% A second call over other states changes neither the first's results nor anything held.
T3 = T + 1;
want3 = expected_outputs('loading', struct('T', T3, 'P', P, 'y', y), 2, true);
[q3, d3] = kelmora.loading(T3, P, y);
check_outputs(q3, d3, want3, 'the second call');
check_outputs(q, d, want, 'the first call, after the second');
assert(isequal(typecast(before(:), 'uint64'), before_bits), 'an earlier result changed');
for k = 1:numel(held)
    assert(~any(held{k}(:)) && ~any(signbit(held{k}(:))), 'array %d of zeros held was written', k);
end
assert(~any(alias(:)), 'a copy of a held array was written');
% The results are arrays of their own: changing one changes no other.
q(1) = 7;
check_bits(q2, want{1}, 'the loadings after another result was changed');
d2.dy(end) = 7;
check_bits(d3.dy, want3{4}, 'd.dy after another result was changed');
disp('test_outputs: large outputs are arrays of their own');
end

function check_outputs(q, d, want, what)
check_bits(q, want{1}, [what ': q']);
fields = {'dT', 'dP', 'dy'};
for k = 1:3
    check_bits(d.(fields{k}), want{k + 1}, sprintf('%s: d.%s', what, fields{k}));
end
end
