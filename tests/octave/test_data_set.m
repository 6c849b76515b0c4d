function test_data_set()
%TEST_DATA_SET  kelmora.data_set: the built-in data set, the 'DataSet' option, and release.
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
disp('test_data_set: the built-in data set and the option');
end

function compare_all(T, P, y, with, without, what)
% Every function, with and without the options, gives the same bits.
cases = {
    % name                 arguments     outputs
    'molecular_weight',    {y},          1
    'enthalpy',            {T, y},       2
    'heat_capacity',       {T, y},       2
    'loading',             {T, P, y},    2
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
