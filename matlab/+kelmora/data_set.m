function ds = data_set(varargin)
%DATA_SET  A data set of components for the property functions.
%   ds = kelmora.data_set('file.toml') reads a data set file; ds = kelmora.data_set() is the
%   data set compiled into the library. Pass it as kelmora.loading(T, P, y, 'DataSet', ds),
%   and so on. ds.Name, ds.Components (a cell row of names) and ds.Count describe it. The
%   data set is released when the last variable holding ds is cleared.
%
%   See also kelmora.DataSet.
ds = kelmora.DataSet(varargin{:});
