function test_data_set()
%TEST_DATA_SET  kelmora.data_set: the built-in data set, the 'DataSet' option, release, and
%   data sets read from files.
ds = kelmora.data_set();
assert(isa(ds, 'kelmora.DataSet'));
assert(strcmp(ds.Name, 'hydrogen-nitrogen'));
assert(isequal(ds.Components, {'hydrogen', 'nitrogen'}));
assert(ds.Count == 2);
rng(7);
T = 250 + 150 * rand(50, 1);
P = 30 * rand(1, 50);
y = rand(50, 2);
compare_all(T, P, y, {'DataSet', ds}, {}, 'the built-in data set');
check_bits(kelmora.viscosity(T, y, 'dataset', ds), kelmora.viscosity(T, y), 'option name in lower case');
check_bits(kelmora.mass_transfer(5, 'DataSet', ds), kelmora.mass_transfer(5, 2), 'mass_transfer, count from ds');
% The built-in data set is no file: it is never opened, nor released.
assert(kelmora.gateway('open') == 0);
clear ds
assert(kelmora.gateway('open') == 0);
% A deleted data set is refused.
ds = kelmora.data_set();
delete(ds);
expect_error(@() kelmora.loading(300, 5, [0.75 0.25], 'DataSet', ds), 'kelmora:dataSet');
% Releasing a handle that is not open does nothing.
kelmora.gateway('free', 12345);
assert(kelmora.gateway('open') == 0);
file_data_sets();
disp('test_data_set: the built-in data set, the option, and data sets read from files');
end

function compare_all(T, P, y, with, without, what)
% Every function, with and without the options, gives the same bits.
cases = {
    % name                 arguments     outputs
    'molecular_weight',    {y},          1
    'enthalpy',            {T, y},       2
    'heat_capacity',       {T, y},       2
    'loading',             {T, P, y},    2
    'loading_parameters',  {T, P, y},    2
    'mass_transfer',       {P},          2
    'viscosity',           {T, y},       2
    'heat_of_adsorption',  {},           1
};
for c = 1:size(cases, 1)
    [name, args, k] = cases{c, :};
    fn = str2func(['kelmora.' name]);
    a = cell(1, k);
    b = cell(1, k);
    [a{:}] = fn(args{:}, with{:});
    [b{:}] = fn(args{:}, without{:});
    check_bits(a{1}, b{1}, sprintf('%s: %s', what, name));
    if k == 2
        fields = fieldnames(b{2});
        for f = 1:numel(fields)
            check_bits(a{2}.(fields{f}), b{2}.(fields{f}), sprintf('%s: %s, d.%s', what, name, fields{f}));
        end
    end
end
end


function file_data_sets()
% Data sets read from files: the default's own file gives the built-in bits; four components
% made of the default's two, twice, give with mole fractions (a, b, 0, 0) the bits of the
% two components at (a, b), since adding exact zeros changes no sum; a malformed file is
% refused with the reader's one line; a data set is released when its last variable goes.
data = getenv('KELMORA_TEST_DATA');
work = getenv('KELMORA_TEST_WORKDIR');
default_file = fullfile(data, 'hydrogen-nitrogen.toml');
ds = kelmora.data_set(default_file);
assert(kelmora.gateway('open') == 1);
assert(strcmp(ds.Name, 'hydrogen-nitrogen') && isequal(ds.Components, {'hydrogen', 'nitrogen'}) && ds.Count == 2);
rng(7);
T = 250 + 150 * rand(50, 1);
P = 30 * rand(1, 50);
y = rand(50, 2);
compare_all(T, P, y, {'DataSet', ds}, {}, 'the default''s file');

text = fileread(default_file);
first = strfind(text, '[[component]]');
components = text(first(1):end);
again = regexprep(components, 'name = "([a-z0-9-]+)"', 'name = "$1-2"');
four_file = fullfile(work, 'four.toml');
write_text(four_file, [strrep(text(1:first(1) - 1), 'name = "hydrogen-nitrogen"', 'name = "four"'), ...
                       components, newline, again]);
ds4 = kelmora.data_set(four_file);
assert(kelmora.gateway('open') == 2);
assert(strcmp(ds4.Name, 'four') && ds4.Count == 4);
assert(isequal(ds4.Components, {'hydrogen', 'nitrogen', 'hydrogen-2', 'nitrogen-2'}));
y4 = [y, zeros(50, 2)];
check_bits(kelmora.viscosity(T, y4, 'DataSet', ds4), kelmora.viscosity(T, y), 'viscosity, (a, b, 0, 0)');
check_bits(kelmora.enthalpy(T, y4, 'DataSet', ds4), kelmora.enthalpy(T, y), 'enthalpy, (a, b, 0, 0)');
check_bits(kelmora.molecular_weight(y4, 'DataSet', ds4), kelmora.molecular_weight(y), 'molecular weight, (a, b, 0, 0)');
q4 = kelmora.loading(T, P, y4, 'DataSet', ds4);
q = kelmora.loading(T, P, y);
check_bits(q4(:, :, 1:2), q, 'loadings of the first two, (a, b, 0, 0)');
assert(isequal(size(kelmora.mass_transfer(5, 'DataSet', ds4)), [1 4]));
h = kelmora.heat_of_adsorption();
check_bits(kelmora.heat_of_adsorption(3, 'DataSet', ds4), [h, h(1)], ...
           'heats of adsorption of three of four');
% A count above the data set's is refused, whichever the data set.
expect_error(@() kelmora.loading(T, P, [y4, y], 'DataSet', ds4), 'kelmora:count');
expect_error(@() kelmora.loading(T, P, y4), 'kelmora:count');
expect_error(@() kelmora.loading_parameters(T, P, [y4, y], 'DataSet', ds4), 'kelmora:count');
% The derivatives by the isotherm's parameters of four components, against the C interface
% reading the same file: a column of T against a row of compositions.
T4 = T(1:12);
y4p = rand(1, 5, 4) / 4;
want = expected_outputs('loading_parameters', struct('T', T4, 'P', 5, 'y', y4p), 4, true, four_file);
[q4p, d4p] = kelmora.loading_parameters(T4, 5, y4p, 'DataSet', ds4);
check_parameters(q4p, d4p, want, 'four components');
expect_error(@() kelmora.mass_transfer(5, 5, 'DataSet', ds4), 'kelmora:count');

% Sixteen components, the most a data set holds: the loading's derivatives of 16 by 16 per
% state go through the gateway a few states at a time; over many states, with NaNs and
% infinities among the inputs, every state has the bits of that state evaluated alone.
many = components;
for k = 2:8
    many = [many, newline, regexprep(components, 'name = "([a-z0-9-]+)"', sprintf('name = "$1-%d"', k))];
end
many_file = fullfile(work, 'sixteen.toml');
write_text(many_file, [strrep(text(1:first(1) - 1), 'name = "hydrogen-nitrogen"', 'name = "sixteen"'), many]);
ds16 = kelmora.data_set(many_file);
assert(ds16.Count == 16);
n = 150;
T16 = 250 + 150 * rand(n, 1);
P16 = 30 * rand(n, 1);
y16 = rand(n, 16) / 8;
T16(7) = NaN;
P16(20) = Inf;
y16(33, 5) = NaN;
y16(41, :) = -0;
[q16, d16] = kelmora.loading(T16, P16, y16, 'DataSet', ds16);
assert(isequal(size(d16.dy), [n 16 16]));
for i = 1:n
    [qi, di] = kelmora.loading(T16(i), P16(i), y16(i, :), 'DataSet', ds16);
    what = sprintf('sixteen components, state %d', i);
    check_bits(q16(i, :), qi, what);
    check_bits(d16.dT(i, :), di.dT, [what ', dT']);
    check_bits(d16.dP(i, :), di.dP, [what ', dP']);
    check_bits(reshape(d16.dy(i, :, :), 16, 16), reshape(di.dy, 16, 16), [what ', dy']);
end
% The derivatives by the isotherm's parameters against the C interface reading the same file,
% over the same states, for 10 components and fewer (the three derivatives of a block beside
% each other in the gateway's buffer) and 11 and more (one after the other), with P the same
% at every state or one per state.
for count = [3 10 11 16]
    for Pc = {P16, 12}
        in = struct('T', T16, 'P', Pc{1}, 'y', y16(:, 1:count));
        what = sprintf('%d of sixteen components, P %s', count, mat2str(size(Pc{1})));
        want = expected_outputs('loading_parameters', in, count, true, many_file);
        [qp, dp] = kelmora.loading_parameters(in.T, in.P, in.y, 'DataSet', ds16);
        check_parameters(qp, dp, want, what);
        alone = expected_outputs('loading_parameters', in, count, false, many_file);
        check_bits(kelmora.loading_parameters(in.T, in.P, in.y, 'DataSet', ds16), alone{1}, [what ', q alone']);
    end
end
clear ds16

% A decimal comma, and a file that is not there: the reader's message, on one line.
bad_file = fullfile(work, 'comma.toml');
write_text(bad_file, regexprep(text, 'MTCK = [^\n]*', 'MTCK = 2,95', 'once'));
err = expect_error(@() kelmora.data_set(bad_file), 'kelmora:dataSet');
assert(~any(err.message == newline) && ~isempty(strfind(err.message, 'line')), err.message);
err = expect_error(@() kelmora.data_set(fullfile(work, 'none.toml')), 'kelmora:dataSet');
assert(~any(err.message == newline), err.message);
assert(kelmora.gateway('open') == 2);

% Released when the last variable holding it goes; a copy keeps it.
copy = ds4;
clear ds4
assert(kelmora.gateway('open') == 2);
check_bits(kelmora.viscosity(T, y4, 'DataSet', copy), kelmora.viscosity(T, y), 'a copy of the handle');
clear copy ds
assert(kelmora.gateway('open') == 0);
end

function check_parameters(q, d, want, what)
check_bits(q, want{1}, [what ': q']);
fields = {'dISOA', 'dISOB', 'dISOHEAT'};
assert(isequal(fieldnames(d), fields.'));
for k = 1:3
    check_bits(d.(fields{k}), want{k + 1}, sprintf('%s: d.%s', what, fields{k}));
end
end

function write_text(path, text)
f = fopen(path, 'w');
assert(f >= 0, ['cannot write ' path]);
fwrite(f, text);
fclose(f);
end
