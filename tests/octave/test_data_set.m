function test_data_set()
%TEST_DATA_SET  kelmora.data_set: the built-in data set, the 'DataSet' option, and release.
ds = kelmora.data_set();
assert(isa(ds, 'kelmora.DataSet'));
assert(strcmp(ds.Name, 'hydrogen-nitrogen'));
assert(isequal(ds.Components, {'hydrogen', 'nitrogen'}));
assert(ds.Count == 2);
T = [250; 300; 350];
y = [0.75 0.25; 0.5 0.5; 0 1];
[q, dq] = kelmora.loading(T, 5, y, 'DataSet', ds);
[q0, dq0] = kelmora.loading(T, 5, y);
check_bits(q, q0, 'loading with the built-in data set');
check_bits(dq.dy, dq0.dy, 'dq.dy with the built-in data set');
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

