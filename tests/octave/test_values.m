function test_values()
%TEST_VALUES  Every function of +kelmora against the C interface, bit for bit, over states
%   and shapes that expand against each other: every output, with and without derivatives.
rng(20261226);
cases = {
    % T        P         states of y   count
    [1 1],     [1 1],    [1 1],        2   % one state
    [1 1],     [1 1],    [1 1],        1
    [7 1],     [1 1],    [7 1],        2   % a column of states
    [7 1],     [7 1],    [7 1],        1
    [9 1],     [1 6],    [1 1],        2   % a grid of T and P, one composition
    [9 1],     [1 6],    [1 1],        1
    [1 6],     [9 1],    [9 1],        2   % T a row against a column of states
    [4 5 3],   [4 1 3],  [1 5],        2
    [1 1 3],   [2 1],    [2 5],        2
    [3 1 1 2], [1 4],    [1 1 5],      2
    [0 1],     [1 1],    [0 1],        2   % no states
    [3 0],     [1 1],    [1 1],        1
    [5000 1],  [5000 1], [5000 1],     2   % several blocks
    [1 1],     [1 40],   [50 1],       2
    [2500 1],  [1 1],    [2500 1],     1
    [20001 1], [20001 1], [20001 1],   2   % outputs made by the interpreter
    [150 1],   [1 150],  [1 1],        2   % a grid of them
    [140001 1], [1 1],   [140001 1],   2   % outputs streamed past the caches
    [1 1],     [140001 1], [1 1],      1
};
for r = 1:20
    % Random shapes of up to four dimensions, each input taking a dimension or not.
    L = randi([2 4]);
    S = randi([1 4], 1, L);
    count = randi([1 2]);
    sT = S; sT(rand(1, L) < 0.4) = 1;
    sP = S; sP(rand(1, L) < 0.4) = 1;
    if count == 1
        % (One component: y is a column of states or a single state.)
        sy = [1 1];
        if rand < 0.7
            sy(1) = S(1);
        end
    else
        sy = S; sy(rand(1, L) < 0.4) = 1;
    end
    cases(end + 1, :) = {sT, sP, sy, count};
end
names = {'molecular_weight', 'enthalpy', 'heat_capacity', 'loading', 'loading_parameters', 'mass_transfer', ...
         'viscosity'};
for c = 1:size(cases, 1)
    [sT, sP, sy, count] = cases{c, :};
    T = states_of(sT, 200, 450);
    P = states_of(sP, 0, 30);
    y = states_of([sy, count], 0, 1);
    for f = 1:numel(names)
        name = names{f};
        in = struct();
        args = {};
        switch name
            case 'molecular_weight', in.y = y; args = {y};
            case {'enthalpy', 'heat_capacity', 'viscosity'}, in.T = T; in.y = y; args = {T, y};
            case {'loading', 'loading_parameters'}, in.T = T; in.P = P; in.y = y; args = {T, P, y};
            case 'mass_transfer', in.P = P; args = {P, count};
        end
        what = sprintf('case %d (T %s, P %s, y %s): kelmora.%s', c, mat2str(sT), mat2str(sP), ...
                       mat2str(size(y)), name);
        fn = str2func(['kelmora.' name]);
        want = expected_outputs(name, in, count, false);
        check_bits(fn(args{:}), want{1}, what);
        want = expected_outputs(name, in, count, true);
        if numel(want) == 1
            continue
        end
        [value, d] = fn(args{:});
        check_bits(value, want{1}, [what ', with derivatives']);
        fields = fieldnames(d);
        if numel(fields) ~= numel(want) - 1
            error('test:fields', '%s: %d derivatives', what, numel(fields));
        end
        for k = 1:numel(fields)
            check_bits(d.(fields{k}), want{k + 1}, sprintf('%s: d.%s', what, fields{k}));
        end
    end
end
% The count of mass_transfer defaults to the data set's, and heat_of_adsorption's too.
check_bits(kelmora.mass_transfer([1; 5]), kelmora.mass_transfer([1; 5], 2), 'mass_transfer(P)');
for count = 1:2
    check_bits(kelmora.heat_of_adsorption(count), kelmora_reference('heat_of_adsorption', count).', ...
               sprintf('heat_of_adsorption(%d)', count));
end
check_bits(kelmora.heat_of_adsorption(), kelmora.heat_of_adsorption(2), 'heat_of_adsorption()');
% The derivative fields are named as the help says.
[~, d] = kelmora.loading(300, 5, [0.75 0.25]);
assert(isequal(fieldnames(d), {'dT'; 'dP'; 'dy'}));
[~, d] = kelmora.viscosity(300, [0.75 0.25]);
assert(isequal(fieldnames(d), {'dT'; 'dy'}));
[~, d] = kelmora.loading_parameters(300, 5, [0.75 0.25]);
assert(isequal(fieldnames(d), {'dISOA'; 'dISOB'; 'dISOHEAT'}));
fixed_values();
disp('test_values: every function gives the C interface''s bits');
end

function a = states_of(sz, lo, hi)
% Values in [lo, hi] with, at about one place in eight, a value at an edge of the model or an
% arbitrary bit pattern (signalling NaNs and NaN payloads among them): the package must hand
% every input to the library unchanged.
a = lo + (hi - lo) * rand(sz);
n = numel(a);
specials = [0, -0, NaN, Inf, -Inf, -1, 1e-310, 1e300, ...
            typecast(uint32([1 2146435072]), 'double'), ...      % a signalling NaN
            typecast(uint32([291 4294443008]), 'double')];       % a negative quiet NaN, payload 0x123
where = find(rand(n, 1) < 0.125);
a(where) = specials(randi(numel(specials), numel(where), 1));
where = find(rand(n, 1) < 0.03);
a(where) = typecast(uint32(randi([0 2^32 - 1], 2 * numel(where), 1)), 'double');
end

function fixed_values()
% Values the model's description gives, at its reference states.
q = kelmora.loading(300, 5, [0.75 0.25]);
check_bits(q, [4.7029903940691023e-05, 0.00039225776249405983], 'loading at 300 K, P 5');
check_bits(kelmora.loading(300, 5, 0.75), 5.4723142237686924e-05, 'loading of hydrogen alone');
% The loadings beside the parameters' derivatives are kelmora.loading's, over finite states
% (the two take different forms of the library's loops, which may pass on other NaNs), and
% a loading depends on no other component's ISOA.
T = 200 + 250 * rand(300, 1);
P = 30 * rand(1, 4);
y = rand(300, 2);
[qp, d] = kelmora.loading_parameters(T, P, y);
check_bits(qp, kelmora.loading(T, P, y), 'loading_parameters'' q, kelmora.loading''s');
off = d.dISOA(:, :, [2 3]);
assert(isequal(size(d.dISOA), [300 4 2 2]) && all(off(:) == 0) && ~any(signbit(off(:))));
on = d.dISOA(:, :, [1 4]);
assert(all(on(:) > 0));
check_bits(kelmora.viscosity(300, [0.75 0.25]), 7.794632279844648e-06, 'viscosity at 300 K');
check_bits(kelmora.heat_capacity(300, [0.75 0.25]), 0.028961420891418458, 'heat capacity at 300 K');
check_bits(kelmora.enthalpy(250, [0.75 0.25]), -0.667914843922832, 'enthalpy at 250 K');
check_bits(kelmora.mass_transfer(5), [424.8000068664551, 424.8000068664551], 'mass transfer at P 5');
check_bits(kelmora.heat_of_adsorption(), [-7.140000000000001, -21.0], 'heats of adsorption');
check_bits(kelmora.molecular_weight([0.75 0.25]), 8.503250122070312, 'molecular weight');
end
